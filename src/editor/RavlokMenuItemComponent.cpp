#include "RavlokMenuItemComponent.h"

RavlokMenuItemComponent::RavlokMenuItemComponent (const juce::String& itemText, std::function<int()> heightOfPlainItems) :
    CustomComponent (true),
    text (itemText),
    standardHeight (std::move (heightOfPlainItems))
{
}

void RavlokMenuItemComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSize (text, false, standardHeight != nullptr ? standardHeight() : -1, idealWidth,
                                                idealHeight);
}

void RavlokMenuItemComponent::paint (juce::Graphics& g)
{
    const auto* menuItem = getItem();
    const bool ticked = menuItem != nullptr && menuItem->isTicked;
    const bool enabled = menuItem == nullptr || menuItem->isEnabled;

    // The menu sets a custom item in by its border on both sides; the text is
    // laid out over the full row, so it lines up with the plain items.
    const auto border = getLookAndFeel().getPopupMenuBorderSize();
    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds().expanded (border, 0), false, enabled, isItemHighlighted(), ticked, false,
                                        text, {}, nullptr, nullptr);
}

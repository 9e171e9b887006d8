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

    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), false, enabled, isItemHighlighted(), ticked, false, text, {},
                                        nullptr, nullptr);
}

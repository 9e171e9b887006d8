/*
 * Opens the combo box's menu from a copy whose ticks are worked out afresh each time, so switch
 * items keep their own tick while the rest follow the selected id. showPopup raises menuShowing
 * and starts the menu asynchronously; menuFinished lowers it and applies the choice, while
 * hideMenu lowers it and dismisses the menu.
 */
#include "QLXSettingsMenuBox.h"

namespace juce
{

QLXSettingsMenuBox::~QLXSettingsMenuBox()
{
    hideMenu();
}

void QLXSettingsMenuBox::setItemTicked (int itemId, bool shouldBeTicked)
{
    switchTicks[itemId] = shouldBeTicked;
}

PopupMenu QLXSettingsMenuBox::getMenuAsShown()
{
    auto menu = *getRootMenu();
    const auto selectedId = getSelectedId();

    for (PopupMenu::MenuItemIterator iterator (menu, true); iterator.next();)
    {
        auto& item = iterator.getItem();

        if (item.itemID == 0)
            continue;

        const auto found = switchTicks.find (item.itemID);
        // A stored entry wins even when it is false: with id 7 stored as false and also selected,
        // item 7 opens unticked.
        item.isTicked = found != switchTicks.end() ? found->second : item.itemID == selectedId;
    }

    return menu;
}

void QLXSettingsMenuBox::showPopup()
{
    auto menu = getMenuAsShown();
    auto& lf = getLookAndFeel();
    menu.setLookAndFeel (&lf);

    // The options a combo box would ask its look for, without its private label.
    const auto options = PopupMenu::Options()
                             .withTargetComponent (this)
                             .withItemThatMustBeVisible (getSelectedId())
                             .withInitiallySelectedItem (getSelectedId())
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (getHeight());

    menuShowing = true;
    menu.showMenuAsync (options, ModalCallbackFunction::forComponent (menuFinished, this));
}

void QLXSettingsMenuBox::hideMenu()
{
    if (menuShowing)
    {
        menuShowing = false;
        // This closes every active popup menu, not just this one, hence the menuShowing guard.
        PopupMenu::dismissAllActiveMenus();
    }

    ComboBox::hidePopup();
}

void QLXSettingsMenuBox::menuFinished (int result, QLXSettingsMenuBox* box)
{
    // The box is null when it was deleted while its menu was open.
    if (box == nullptr)
        return;

    box->menuShowing = false;

    // Zero means the menu closed without a choice, so the selection stays.
    if (result != 0)
        box->setSelectedId (result);
}

} // namespace juce

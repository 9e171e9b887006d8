#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace juce
{

/** The combo box behind the settings menu. A plain combo box ticks only the
    item of its selected id when it opens, which is right for the size items
    but would clear the tick of an item that switches something on and off;
    such items keep the tick given to them here. */
class QLXSettingsMenuBox : public ComboBox
{
public:
    QLXSettingsMenuBox() = default;
    ~QLXSettingsMenuBox() override;

    /** Makes an item a switch with this tick; it no longer follows the selection. */
    void setItemTicked (int itemId, bool shouldBeTicked);

    /** The menu as it opens: the selected item ticked, switches as they were set. */
    PopupMenu getMenuAsShown();

    void showPopup() override;
    /** Closes the menu opened by showPopup. */
    void hideMenu();

    bool isMenuShowing() const noexcept { return menuShowing; }

private:
    static void menuFinished (int result, QLXSettingsMenuBox* box);

    std::map<int, bool> switchTicks;
    bool menuShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXSettingsMenuBox)
};

} // namespace juce

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A settings-menu item drawn exactly like a plain one, but a component of its
    own, so that the help line can follow the mouse over it. Clicking it runs
    the item as usual; its tick is the one the menu gives the item. */
class RavlokMenuItemComponent : public juce::PopupMenu::CustomComponent
{
public:
    /** standardHeight: the height the menu gives its plain items. */
    RavlokMenuItemComponent (const juce::String& text, std::function<int()> standardHeight);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics&) override;

private:
    juce::String text;
    std::function<int()> standardHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokMenuItemComponent)
};

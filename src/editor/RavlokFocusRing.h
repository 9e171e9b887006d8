#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The ring around the control that has the keyboard focus. It shows when
    the focus came from the keyboard (Tab), not from a click, lies over the
    panel and takes no clicks. */
class RavlokFocusRing : public juce::Component
{
public:
    RavlokFocusRing();

    /** Rings the control, which lies somewhere inside this ring's parent; a
        null control hides the ring. */
    void follow (juce::Component* control);

    juce::Component* getFollowed() const noexcept { return followed.getComponent(); }

    void paint (juce::Graphics&) override;

private:
    juce::Component::SafePointer<juce::Component> followed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokFocusRing)
};

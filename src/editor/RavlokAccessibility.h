#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** Gives the panel's controls what a screen reader announces: the parameter's
    name as the title and its help text as description and help. The value
    itself comes from JUCE's handlers (a slider reports its value text, a
    toggle its state, a combo box its selected item). */
class RavlokAccessibility
{
public:
    /** Title = the parameter's name, description and help = its help text. */
    static void describe (juce::Component& control, const juce::RangedAudioParameter& parameter);

    /** For controls with a title of their own (two-thumb sliders, buttons without a parameter). */
    static void describe (juce::Component& control, const juce::String& title, const juce::String& description);

    /** Makes the controls reachable with Tab and by screen readers in the given
        order, inside container, which becomes their focus container. */
    static void setFocusOrder (juce::Component& container, const std::vector<juce::Component*>& controlsInOrder);
};

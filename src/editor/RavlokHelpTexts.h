#pragma once

#include <juce_core/juce_core.h>

/** The one-line explanations of the panel's controls, keyed by the parameter
    ID of the control, shared by the help line and the accessibility layer. */
class RavlokHelpTexts
{
public:
    /** The text for a control bound to this parameter, empty when it has none. */
    static juce::String forParameter (const juce::String& parameterID);

    /** The text of the A/B toggle, which has no parameter. */
    static juce::String forCompareToggle();

    /** A knob's or slider's help text with the hint for the fine drag. */
    static juce::String withFineDragHint (const juce::String& text);

    /** The text of the settings menu's "High quality" item. */
    static juce::String forHighQuality();
    static juce::String forMatchOutputLevel();

    /** Every parameter ID that has a text, with its text. */
    static const juce::StringPairArray& all();
};

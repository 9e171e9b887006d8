#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** What the editor's controls show for a value, and read back from what the
    user types: every readout carries its unit, in one format per unit.

        amounts and tilt   "65 %"
        gains              "-3.0 dB"
        frequencies        "17 Hz", "580 Hz", "1.10 kHz", "12.5 kHz"

    The number comes from the parameter's own text (what a host shows), so a
    readout never disagrees with the host; choices and switches keep that text.
*/
namespace RavlokReadout
{
juce::String format (const juce::RangedAudioParameter&, float value);

/** The value typed text stands for: a number with or without its unit, "k"
    for kilohertz ("1.1k", "1.10 kHz", "-3 dB", "65"). Nothing for text
    without a digit. */
std::optional<float> parse (const juce::RangedAudioParameter&, const juce::String& text);
} // namespace RavlokReadout

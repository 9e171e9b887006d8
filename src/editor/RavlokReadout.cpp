/*
 * Turns parameter values into text with a unit and typed text back into values. Both directions
 * pass through the parameter's own text conversion, and the unit label picks the format.
 */
#include "RavlokReadout.h"

namespace RavlokReadout
{
namespace
{
juce::String formatFrequency (float hz)
{
    // Compares the rounded value, so 999.6 becomes "1.00 kHz" and not "1000 Hz".
    if (juce::roundToInt (hz) < 1000)
        return juce::String (juce::roundToInt (hz)) + " Hz";

    // Three significant digits: 1.10 kHz, 12.5 kHz.
    const auto khz = hz / 1000.0f;
    // From 9.995 on, two decimals would round to "10.00", so one is used: "10.0 kHz".
    return juce::String (khz, khz < 9.995f ? 2 : 1) + " kHz";
}
} // namespace

juce::String format (const juce::RangedAudioParameter& parameter, float value)
{
    const auto text = parameter.getText (parameter.convertTo0to1 (value), 0);
    const auto unit = parameter.getLabel();
    const auto number = text.getFloatValue();

    if (unit == "%")
        return juce::String (juce::roundToInt (number)) + " %";
    // Without this, -0.04 would read "-0.0 dB".
    if (unit == "dB")
        return juce::String (std::abs (number) < 0.05f ? 0.0f : number, 1) + " dB";
    if (unit == "Hz")
        return formatFrequency (number);
    return text;
}

std::optional<float> parse (const juce::RangedAudioParameter& parameter, const juce::String& typed)
{
    const auto text = typed.trim();
    if (! text.containsAnyOf ("0123456789"))
        return std::nullopt;

    auto number = text.getFloatValue();
    // For "1.1k" the rest is "k", so 1.1 becomes 1100.
    const auto afterNumber = text.trimCharactersAtStart ("+-0123456789.,").trimStart();
    if (parameter.getLabel() == "Hz" && afterNumber.startsWithIgnoreCase ("k"))
        number *= 1000.0f;

    return parameter.convertFrom0to1 (parameter.getValueForText (juce::String (number)));
}
} // namespace RavlokReadout

/*
 * Holds the help sentences in a table from parameter ID to text, with separate functions for the
 * texts that are kept outside it. The table is built on the first call of all() and then shared by
 * every lookup, so it is read-only from then on. forParameter returns the plain sentence; a caller
 * that wants the drag hint passes the result on to withFineDragHint.
 */
#include "RavlokHelpTexts.h"

#include "../core/ParameterIds.h"

namespace
{
juce::StringPairArray makeTable()
{
    using namespace ParameterIds;

    // Sentences used by several controls are named once, so a knob and its mode or frequency
    // selector cannot drift apart.
    const juce::String boost { "4 modes to boost the low end of your sound" };
    const juce::String clip { "Boosts your signal into a hard or soft clipper" };
    const juce::String heat { "4 saturation modes to add warmth and harmonics to your sound" };
    const juce::String eqTip { "Tip: hold shift to adjust EQ frequency" };
    const juce::String filter { "Filters out high and low frequencies" };
    const juce::String sizzle { "3 modes to color the high frequencies of your drums" };

    // False makes set compare keys with their case. Setting a key twice would replace the earlier
    // text without notice.
    juce::StringPairArray table (false);
    table.set (paramBoost, boost);
    table.set (paramBoostMode, boost);
    table.set (paramBoostFrequency, boost);
    table.set (paramIn, "Input gain of the signal");
    table.set (paramBody, "Compress your sound to bring out the sustain and make your sound fuller");
    table.set (paramOut, "Output gain of the signal");
    table.set (paramClip, clip);
    table.set (paramClipMode, clip);
    table.set (paramPunch, "Increase to give your sound a punchier attack.");
    table.set (paramSizzle, sizzle);
    table.set (paramSizzleMode, sizzle);
    table.set (paramMix, "Controls the dry/wet");
    table.set (paramHeat, heat);
    table.set (paramHeatMode, heat);
    table.set (paramWidth, "Below 50%, stereo width of your signal is reduced. Above 50%, the stereo width is increased");
    table.set (paramWidthFrequency, "Highpasses only the widened signal to your desired frequency");
    table.set (paramEQLowShelfGain, eqTip);
    table.set (paramEQLowMidPeakGain, eqTip);
    table.set (paramEQHighShelfGain, eqTip);
    table.set (paramUseAlternateSignalPath, "Switches the order of the signal flow");
    table.set (paramInvertPolarity, "Inverts the polarity of the signal");
    table.set (paramMagnitude, "Increases or decreases every parameter simultaneously");
    // One two-thumb slider carries both filter frequencies.
    table.set (paramFilterHpf, filter);
    table.set (paramFilterLpf, filter);
    table.set (paramFilterTilt,
               "Tilts the frequencies of the signal by boosting the highs and cutting the lows, or vice versa");
    return table;
}
} // namespace

const juce::StringPairArray& RavlokHelpTexts::all()
{
    // A function-local static is initialised once, even if threads race for the first call, and
    // the returned reference stays valid until the program shuts down.
    static const juce::StringPairArray table = makeTable();
    return table;
}

juce::String RavlokHelpTexts::forParameter (const juce::String& parameterID)
{
    // StringPairArray's lookup ignores case; parameter IDs must match exactly.
    const auto& table = all();
    // Keys and values are parallel arrays, so the index found among the keys also picks the text.
    // The false asks for a case-sensitive match, and an unknown ID gives -1.
    const auto index = table.getAllKeys().indexOf (parameterID, false);
    return index < 0 ? juce::String() : table.getAllValues()[index];
}

juce::String RavlokHelpTexts::withFineDragHint (const juce::String& text)
{
    // Empty text stays empty, so a control without help does not show the hint alone.
    return text.isEmpty() ? text : text + " (hold Ctrl while dragging for fine steps)";
}

juce::String RavlokHelpTexts::forCompareToggle()
{
    return "Switches between two settings, A and B, to compare them";
}

juce::String RavlokHelpTexts::forMatchOutputLevel()
{
    // Not in the table, so all() does not list it and forParameter cannot find it.
    return "Match output level: sets Output so that the output is as loud as the input over the last three seconds, "
           "to compare settings at equal loudness; undo takes it back";
}

juce::String RavlokHelpTexts::forHighQuality()
{
    return "High quality: runs Heat and Clip at a higher rate with steeper filters, so saturation and clipping add no "
           "audible aliasing; costs more CPU and adds latency";
}

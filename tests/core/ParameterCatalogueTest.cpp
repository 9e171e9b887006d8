/*
 * Checks the parameter list a host receives from the processor: IDs, order, names, default texts,
 * ranges and the conversion between values and text. Each test builds its own processor, so
 * defaults and the boost mode start fresh. Values are set through the normalised 0 to 1 interface
 * and converted back to real units before they are compared. The boost frequency is the special
 * case: it stores a position from 0 to 100, and its text depends on the boost mode held at that
 * moment.
 */
#include "core/ParameterIds.h"
#include "core/TorvanisRavlokAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Expected
{
    const char* id;
    const char* name;
    // Formatted text, which can differ from the stored value: the boost frequency reads "17" at
    // position 0 of its 0 to 100 range.
    const char* defaultText;
};

// Creation order, display names and default texts as a host sees them.
const Expected catalogue[] = {
    { "paramIn", "Input", "0" },
    { "paramOut", "Output", "0" },
    { "paramMix", "Mix", "100" },
    { "paramInvertPolarity", "Invert Polarity", "Off" },
    { "paramUseAlternateSignalPath", "Mode", "Mode 1" },
    { "paramMagnitude", "Magnitude", "100" },
    { "paramPunch", "Punch", "0" },
    { "paramPunchBypass", "Punch - Bypass", "On" },
    { "paramBoost", "Boost", "0" },
    { "paramBoostFrequency", "Boost - Frequency", "17" },
    { "paramBoostBypass", "Boost - Bypass", "On" },
    { "paramBoostMode", "Boost - Mode", "Kick 1" },
    { "paramBody", "Body", "0" },
    { "paramBodyBypass", "Body - Bypass", "On" },
    { "paramHeat", "Heat", "0" },
    { "paramHeatMode", "Heat - Mode", "Blaze" },
    { "paramHeatBypass", "Heat - Bypass", "On" },
    { "paramSizzle", "Sizzle", "0" },
    { "paramSizzleBypass", "Sizzle - Bypass", "On" },
    { "paramSizzleMode", "Sizzle - Mode", "Grit" },
    { "paramWidth", "Width", "50" },
    { "paramWidthUseHighPass", "Width - High Pass", "Off" },
    { "paramWidthBypass", "Width - Bypass", "On" },
    { "paramWidthFrequency", "Width - Frequency", "60.0" },
    { "paramClip", "Clip", "0" },
    { "paramClipMode", "Clip - Mode", "Hard" },
    { "paramClipBypass", "Clip - Bypass", "On" },
    { "paramFilterBypass", "Filter - Bypass", "On" },
    { "paramFilterHpf", "Filter - HPF", "20.0" },
    { "paramFilterLpf", "Filter - LPF", "20000.0" },
    { "paramFilterTilt", "Filter - Tilt", "50.0" },
    { "paramEQBypass", "EQ - Bypass", "On" },
    { "paramEQLowShelfGain", "EQ - Low Shelf Gain", "0" },
    { "paramEQHighShelfGain", "EQ - High Shelf Gain", "0" },
    { "paramEQLowMidPeakGain", "EQ - Mid Peak Gain", "0" },
    { "paramEQLowShelfFreq", "EQ - Low Shelf Frequency", "50" },
    { "paramEQLowMidPeakFreq", "EQ - Mid Peak Frequency", "195" },
    { "paramEQHighShelfFreq", "EQ - High Shelf Frequency", "5000" },
};

// Looks the parameter up by ID, so the result does not depend on creation order. The processor
// keeps ownership, so the reference is valid only while that processor lives.
juce::RangedAudioParameter& parameter (TorvanisRavlokAudioProcessor& p, const juce::String& id)
{
    auto* found = p.getParameterTree().getParameter (id);
    EXPECT_NE (found, nullptr) << id;
    return *found;
}
} // namespace

TEST (ParameterCatalogue, HostSeesAllParametersInOrderWithTheirDefaults)
{
    TorvanisRavlokAudioProcessor processor;
    const auto& params = processor.getParameters();
    // A fatal check, because the loop below indexes the catalogue with the same fixed count and
    // relies on both lists having 38 entries.
    ASSERT_EQ (params.size(), 38);

    for (int i = 0; i < 38; ++i)
    {
        // The host list holds base class pointers; the parameter ID is only reachable through the
        // derived type.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), catalogue[i].id) << "index " << i;
        EXPECT_EQ (p->getName (100), catalogue[i].name) << catalogue[i].id;
        // Nothing has been set on this processor yet, so the current text is the default text.
        EXPECT_EQ (p->getCurrentValueAsText(), catalogue[i].defaultText) << catalogue[i].id;
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
    }

    EXPECT_EQ (processor.getParameterTree().state.getType().toString(), "torvanis_ravlok");
}

TEST (ParameterCatalogue, RangesSkewsAndLabels)
{
    TorvanisRavlokAudioProcessor processor;

    struct Range
    {
        const char* id;
        float start, end, interval, skew;
        const char* label;
    };

    // The numbers are compared exactly, so each literal must be the very float the parameter was
    // created with. A skew below 1 gives the low end more of the travel: with skew 0.5 on 20 to
    // 20000 Hz, the middle position 0.5 maps to 0.5 squared, a quarter of the span, or about 5015
    // Hz.
    const Range ranges[] = {
        { "paramIn", -20.0f, 20.0f, 1.0f, 1.0f, "dB" },
        { "paramBoostFrequency", 0.0f, 100.0f, 0.1f, 0.6f, "Hz" },
        { "paramWidthFrequency", 60.0f, 10000.0f, 0.1f, 0.3f, "Hz" },
        { "paramFilterHpf", 20.0f, 20000.0f, 0.1f, 0.5f, "Hz" },
        { "paramFilterLpf", 20.0f, 20000.0f, 0.1f, 0.5f, "Hz" },
        { "paramFilterTilt", 0.0f, 100.0f, 0.1f, 1.0f, "%" },
        { "paramEQLowMidPeakGain", -25.0f, 25.0f, 1.0f, 1.0f, "dB" },
        { "paramEQHighShelfFreq", 20.0f, 20000.0f, 1.0f, 0.3f, "Hz" },
    };

    for (const auto& r : ranges)
    {
        auto& p = parameter (processor, r.id);
        const auto& range = p.getNormalisableRange();
        EXPECT_EQ (range.start, r.start) << r.id;
        EXPECT_EQ (range.end, r.end) << r.id;
        EXPECT_EQ (range.interval, r.interval) << r.id;
        EXPECT_EQ (range.skew, r.skew) << r.id;
        EXPECT_FALSE (range.symmetricSkew) << r.id;
        EXPECT_EQ (p.getLabel(), r.label) << r.id;
    }

    // Nothing keeps the high-pass below the low-pass, and Width never goes under 60 Hz.
    auto& hpf = parameter (processor, "paramFilterHpf");
    hpf.setValueNotifyingHost (hpf.convertTo0to1 (15000.0f));
    // The value makes a round trip through a skewed 0 to 1 float, so one 0.1 Hz step of error is
    // allowed.
    EXPECT_NEAR (hpf.convertFrom0to1 (hpf.getValue()), 15000.0f, 0.1f);
    auto& widthFrequency = parameter (processor, "paramWidthFrequency");
    widthFrequency.setValueNotifyingHost (0.0f);
    EXPECT_NEAR (widthFrequency.convertFrom0to1 (widthFrequency.getValue()), 60.0f, 1.0e-3f);
}

TEST (ParameterCatalogue, BoostFrequencyTextFollowsTheBoostMode)
{
    TorvanisRavlokAudioProcessor processor;
    auto& frequency = parameter (processor, "paramBoostFrequency");
    auto& mode = parameter (processor, "paramBoostMode");
    // Takes a position in the 0 to 100 range, not Hz. The 2 is the maximum text length passed on,
    // yet "1046" is expected in full, so this parameter's text must not be cut to it.
    auto textAt = [&] (float position)
    { return frequency.getText (frequency.convertTo0to1 (position), 2); };
    // The inverse of textAt: from Hz text back to a position.
    auto positionFor = [&] (const juce::String& text)
    { return frequency.convertFrom0to1 (frequency.getValueForText (text)); };

    EXPECT_EQ (textAt (0.0f), "17");
    // In the default mode the text spans 1029 Hz above 17, so position 100 reads 17 + 1029 = 1046.
    EXPECT_EQ (textAt (100.0f), "1046");
    EXPECT_NEAR (positionFor ("17"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (positionFor ("300"), 27.5f, 0.06f); // (300 - 17) * 100 / 1029, on the 0.1 grid

    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f)); // Reso
    // The frequency parameter itself was not touched; the same position reads differently because
    // the conversion consults the mode on each call. Parsing follows too: "300" was position 27.5
    // before and is 100 now.
    EXPECT_EQ (textAt (100.0f), "300");
    EXPECT_NEAR (positionFor ("300"), 100.0f, 1.0e-3f);

    mode.setValueNotifyingHost (mode.convertTo0to1 (3.0f)); // Snare
    EXPECT_EQ (textAt (100.0f), "1046");
}

TEST (ParameterCatalogue, FloatTextsHaveTheIntervalsDecimals)
{
    TorvanisRavlokAudioProcessor processor;
    auto& tilt = parameter (processor, "paramFilterTilt");
    // An interval of 0.1 gives one decimal, while the interval of 1 on the input gain below gives
    // none.
    EXPECT_EQ (tilt.getText (tilt.convertTo0to1 (72.3f), 16), "72.3");
    auto& input = parameter (processor, "paramIn");
    EXPECT_EQ (input.getText (input.convertTo0to1 (-7.0f), 16), "-7");
    EXPECT_NEAR (input.convertFrom0to1 (input.getValueForText ("-3")), -3.0f, 1.0e-5f);
}

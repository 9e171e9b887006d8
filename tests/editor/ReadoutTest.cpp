/*
 * Checks how parameter values become readout text and how typed text becomes values again. A
 * fixture owns a whole processor, so ranges, units and choice names come from its real parameter
 * tree. One table covers formatting, another parsing, and the last test joins the two in a round
 * trip.
 */
#include "core/ParameterIds.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/RavlokReadout.h"

#include <gtest/gtest.h>

namespace id = ParameterIds;

namespace
{
struct Readout : ::testing::Test
{
    TorvanisRavlokAudioProcessor processor;

    // The ID has to exist in the tree: getParameter returns null for an unknown one, and the
    // result is dereferenced here.
    juce::RangedAudioParameter& parameter (const juce::String& parameterID)
    {
        return *processor.getParameterTree().getParameter (parameterID);
    }
};
} // namespace

TEST_F (Readout, EveryUnitHasOneFormat)
{
    struct Case
    {
        const juce::String& parameterID;
        float value;
        const char* text;
    };
    // Frequencies keep three digits from 1 kHz up: 1.10, 12.5, 20.0. The unit is chosen after
    // rounding, so 999.7 reads "1.00 kHz" and not "1000 Hz". The boost frequency's raw value is
    // not in hertz: 0 reads "17 Hz".
    const Case cases[] = {
        { id::paramPunch, 65.0f, "65 %" },
        { id::paramMix, 100.0f, "100 %" },
        { id::paramFilterTilt, 50.0f, "50 %" },
        { id::paramFilterTilt, 33.3f, "33 %" },
        { id::paramIn, -3.0f, "-3.0 dB" },
        { id::paramOut, 0.0f, "0.0 dB" },
        { id::paramEQLowShelfGain, 12.0f, "12.0 dB" },
        { id::paramBoostFrequency, 0.0f, "17 Hz" },
        { id::paramWidthFrequency, 580.0f, "580 Hz" },
        { id::paramEQLowMidPeakFreq, 1100.0f, "1.10 kHz" },
        { id::paramEQHighShelfFreq, 999.0f, "999 Hz" },
        { id::paramFilterHpf, 999.7f, "1.00 kHz" },
        { id::paramFilterLpf, 12500.0f, "12.5 kHz" },
        { id::paramFilterLpf, 20000.0f, "20.0 kHz" },
        { id::paramHeatMode, 2.0f, "Flame" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RavlokReadout::format (parameter (c.parameterID), c.value), c.text) << c.parameterID << " at " << c.value;
}

TEST_F (Readout, TypedTextIsReadInTheParametersUnit)
{
    struct Case
    {
        const juce::String& parameterID;
        const char* text;
        float value;
    };
    const Case cases[] = {
        { id::paramPunch, "65 %", 65.0f },
        { id::paramPunch, " 40", 40.0f },
        { id::paramIn, "-3.0 dB", -3.0f },
        { id::paramEQLowMidPeakFreq, "1.10 kHz", 1100.0f },
        { id::paramEQLowMidPeakFreq, "2.5k", 2500.0f },
        { id::paramEQLowMidPeakFreq, "440 Hz", 440.0f },
        { id::paramFilterLpf, "20.0 kHz", 20000.0f },
    };

    for (const auto& c : cases)
    {
        const auto value = RavlokReadout::parse (parameter (c.parameterID), c.text);
        ASSERT_TRUE (value.has_value()) << c.text;
        // The tolerance grows with the value, 0.115 for 65 and 20.05 for 20000. The fixed 0.05
        // keeps it positive for -3 dB, where it is 0.047.
        EXPECT_NEAR (*value, c.value, c.value * 1.0e-3f + 0.05f) << c.parameterID << " from \"" << c.text << '"';
    }

    // Blank text or a unit without a number must give no value; a zero would be taken as an entry.
    for (const auto* nothing : { "", "  ", "Hz", "kHz", "%" })
        EXPECT_FALSE (RavlokReadout::parse (parameter (id::paramEQLowMidPeakFreq), nothing).has_value()) << nothing;
}

// What a control shows, typed back, gives the value it showed: the entry box
// opens with the readout, so committing it unchanged must not move anything.
TEST_F (Readout, AReadoutTypedBackKeepsItsValue)
{
    for (const auto* parameterID : { &id::paramPunch, &id::paramIn, &id::paramEQLowShelfFreq, &id::paramEQHighShelfFreq,
                                     &id::paramWidthFrequency, &id::paramBoostFrequency, &id::paramFilterTilt })
    {
        auto& p = parameter (*parameterID);
        for (const auto normalised : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const auto value = p.convertFrom0to1 (normalised);
            const auto shown = RavlokReadout::format (p, value);
            const auto back = RavlokReadout::parse (p, shown);
            ASSERT_TRUE (back.has_value()) << shown;
            // Compares texts, not values, because formatting rounds: 33.3 shows "33 %", which
            // parses to about 33 and shows "33 %" again.
            EXPECT_EQ (RavlokReadout::format (p, *back), shown) << *parameterID;
        }
    }
}

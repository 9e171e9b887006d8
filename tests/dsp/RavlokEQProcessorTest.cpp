/*
 * Runs a three-band equaliser and judges it in two ways: by the level of sine tones sent through
 * it, and by bit-exact comparison with JUCE's double-precision filter designs. The tone tests
 * ignore the start of each render, where the filters are still settling. The exact tests cover
 * what a tone cannot show well: the redesign at a new rate, and filter memories that survive a
 * frequency change.
 */
#include "dsp/modules/RavlokEQProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;
using namespace Measure;

namespace
{
using Designs = juce::dsp::IIR::ArrayCoefficients<double>;

juce::dsp::ProcessSpec specAt (double rate, int block = 512) { return { rate, (juce::uint32) block, 2 }; }

// The tone lasts one second, and only its second half is measured, 24000 frames at 48 kHz, so the
// settling of the filters and any state left by an earlier call have died away. Dividing by the
// input amplitude of 0.25 makes an unchanged tone read 0 dB.
double gainDbAt (RavlokEQProcessor& eq, double frequencyHz, double rate)
{
    const auto length = (int) rate;
    auto buffer = sine (2, length, frequencyHz, rate, 0.25f);
    runModule (eq, buffer, 512);

    const auto half = length / 2;
    return decibels (amplitude (buffer.getReadPointer (0, half), half, frequencyHz, rate) / 0.25);
}

/** The bands run {b0, b1, b2, a1, a2} of a double-precision design divided by its a0. */
void expectCoefficients (const std::array<double, 5>& actual, const std::array<double, 6>& design)
{
    // JUCE lays out a biquad design as b0, b1, b2, a0, a1, a2, so the divisor sits at index 3 and
    // drops out of the five expected values.
    const auto a0 = design[3];
    const std::array<double, 5> expected { design[0] / a0, design[1] / a0, design[2] / a0, design[4] / a0, design[5] / a0 };

    // Equality is exact, so even the way of dividing counts: multiplying by 1 / a0 could differ in
    // the last bit.
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ (actual[k], expected[k]) << "coefficient " << k;
}
} // namespace

TEST (RavlokEQ, FlatSettingsAreTransparent)
{
    RavlokEQProcessor eq;
    eq.prepare (specAt (48000.0));

    const auto input = noise (2, 4096, 0.8f);
    auto output = input;
    runModule (eq, output, 512);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (c, i), input.getSample (c, i), 1e-6f);
}

TEST (RavlokEQ, LowShelfLiftsTheLowsAndLeavesTheMids)
{
    RavlokEQProcessor eq;
    eq.prepare (specAt (48000.0));
    eq.setLowShelfGainDecibels (6.0f);
    eq.setLowShelfFrequency (50.0f);

    EXPECT_NEAR (gainDbAt (eq, 20.0, 48000.0), 6.0, 0.5);
    EXPECT_NEAR (gainDbAt (eq, 1000.0, 48000.0), 0.0, 0.05);
}

TEST (RavlokEQ, EachBandSitsAtItsFrequency)
{
    struct Case
    {
        int band; // 0 low shelf, 1 mid peak, 2 high shelf
        float gainDb, frequencyHz;
        double probeHz, expectedDb, toleranceDb;
    };

    // A peak reaches its full gain at its centre, so those rows probe there with a tight
    // tolerance. A shelf only approaches its gain, so it is probed well beyond its corner, 20 kHz
    // for 5 kHz, with more room. The 200 Hz row checks that the other side of the high shelf stays
    // at 0 dB.
    const Case cases[] = {
        { 1, 12.0f, 1000.0f, 1000.0, 12.0, 0.05 },
        { 1, -12.0f, 195.0f, 195.0, -12.0, 0.05 },
        { 2, -9.0f, 5000.0f, 20000.0, -9.0, 0.6 },
        { 2, 6.0f, 5000.0f, 200.0, 0.0, 0.05 },
        { 0, -25.0f, 200.0f, 20.0, -25.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        RavlokEQProcessor eq;
        eq.prepare (specAt (48000.0));

        if (c.band == 0)
        {
            eq.setLowShelfGainDecibels (c.gainDb);
            eq.setLowShelfFrequency (c.frequencyHz);
        }
        else if (c.band == 1)
        {
            eq.setMidPeakGainDecibels (c.gainDb);
            eq.setMidPeakFrequency (c.frequencyHz);
        }
        else
        {
            eq.setHighShelfGainDecibels (c.gainDb);
            eq.setHighShelfFrequency (c.frequencyHz);
        }

        EXPECT_NEAR (gainDbAt (eq, c.probeHz, 48000.0), c.expectedDb, c.toleranceDb) << "band " << c.band << " probe " << c.probeHz;
    }
}

TEST (RavlokEQ, ANewRateRedesignsTheBandsWithoutAReset)
{
    RavlokEQProcessor eq;
    eq.prepare (specAt (44100.0));
    eq.setMidPeakGainDecibels (12.0f);
    eq.setMidPeakFrequency (1000.0f);
    EXPECT_NEAR (gainDbAt (eq, 1000.0, 44100.0), 12.0, 0.05);

    // The host changes rate and prepares again, with no reset and no EQ change.
    eq.prepare (specAt (96000.0));
    // The module holds its settings as float, and 0.707f widened to double is not 0.707. The
    // expected designs widen the same floats, or the exact comparison would fail.
    expectCoefficients (eq.getMidPeak().getCoefficients(), Designs::makePeakFilter (96000.0, 1000.0, (double) 0.707f, (double) juce::Decibels::decibelsToGain (12.0f)));
    expectCoefficients (eq.getLowShelf().getCoefficients(), Designs::makeLowShelf (96000.0, 50.0, (double) 0.707f, 1.0));
    expectCoefficients (eq.getHighShelf().getCoefficients(), Designs::makeHighShelf (96000.0, 5000.0, (double) 0.707f, 1.0));
    EXPECT_NEAR (gainDbAt (eq, 1000.0, 96000.0), 12.0, 0.05);
}

TEST (RavlokEQ, ChangingOneFrequencyRedesignsAllBandsAndKeepsTheirState)
{
    constexpr double rate = 48000.0;
    RavlokEQProcessor eq;
    eq.prepare (specAt (rate));
    eq.setLowShelfGainDecibels (4.0f);
    eq.setHighShelfGainDecibels (-3.0f);

    const auto input = noise (1, 2048, 0.5f, 21);
    juce::AudioBuffer<float> buffer (2, 2048);
    buffer.copyFrom (0, 0, input, 0, 0, 2048);
    buffer.copyFrom (1, 0, input, 0, 0, 2048);
    // Two blocks of 512 put the frequency change at sample 1024, exactly where the oracle below
    // switches its design.
    runModule (eq, buffer, 512, 0, 1024, 2);

    eq.setMidPeakFrequency (800.0f);
    runModule (eq, buffer, 512, 1024, 1024, 2);

    // Oracle: the same three bands in double, redesigned halfway without
    // clearing their memories, the result rounded to float once.
    auto band = [] (const std::array<double, 6>& design)
    { return juce::dsp::IIR::Filter<double> (new juce::dsp::IIR::Coefficients<double> (design)); };
    const auto q = (double) 0.707f;
    auto low = band (Designs::makeLowShelf (rate, 50.0, q, (double) juce::Decibels::decibelsToGain (4.0f)));
    auto mid = band (Designs::makePeakFilter (rate, 195.0, q, 1.0));
    auto high = band (Designs::makeHighShelf (rate, 5000.0, q, (double) juce::Decibels::decibelsToGain (-3.0f)));

    for (int i = 0; i < 2048; ++i)
    {
        // Assigning through the pointer swaps the numbers and leaves the filter's memory alone; a
        // newly built filter would start from zero and miss the tail of the first half.
        if (i == 1024)
            *mid.coefficients = Designs::makePeakFilter (rate, 800.0, q, 1.0);

        const auto expected = (float) high.processSample (mid.processSample (low.processSample ((double) input.getSample (0, i))));
        ASSERT_EQ (buffer.getSample (0, i), expected) << i;
    }
}

TEST (RavlokEQ, ResetClearsTheBandMemories)
{
    RavlokEQProcessor eq;
    eq.prepare (specAt (48000.0));
    eq.setLowShelfGainDecibels (12.0f);

    auto buffer = noise (2, 512, 0.9f);
    runModule (eq, buffer, 512);
    eq.reset();

    // With the memories cleared, silence in must give exactly zero out; any leftover state would
    // ring into these 64 samples.
    juce::AudioBuffer<float> silence (2, 64);
    silence.clear();
    runModule (eq, silence, 64);
    EXPECT_EQ (silence.getMagnitude (0, 64), 0.0f);
}

// JUCE's decibelsToGain has a default floor of -100 dB, at which the gain is exactly 0. Above it
// the usual law holds: 10^(-25 / 20) = 0.056234.
TEST (RavlokEQ, MinusOneHundredDecibelsIsAGainOfZero)
{
    RavlokEQProcessor eq;
    eq.setMidPeakGainDecibels (-100.0f);
    eq.setHighShelfGainDecibels (-25.0f);
    EXPECT_EQ (eq.getMidPeakGain(), 0.0f);
    EXPECT_NEAR (eq.getHighShelfGain(), 0.056234f, 1e-6f);
}

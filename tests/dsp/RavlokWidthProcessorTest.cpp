/*
 * Checks a stereo width stage in its four modes: unchanged, mono, narrow and widen. The first
 * three have simple formulas and are compared bit for bit. Widening is judged by its side signal,
 * half the difference of the channels, which is zero in the centred input. The order of calls
 * matters here: a width set before prepare is in force from the first sample, while one set
 * afterwards ramps in, and the tests use both on purpose.
 */
#include "dsp/modules/RavlokWidthProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;
using namespace Measure;

namespace
{
juce::dsp::ProcessSpec specAt (double rate, int block = 512) { return { rate, (juce::uint32) block, 2 }; }

/** Both channels carry the same signal: everything the module adds is side. */
juce::AudioBuffer<float> centred (const juce::AudioBuffer<float>& monoSource)
{
    juce::AudioBuffer<float> buffer (2, monoSource.getNumSamples());
    buffer.copyFrom (0, 0, monoSource, 0, 0, monoSource.getNumSamples());
    buffer.copyFrom (1, 0, monoSource, 0, 0, monoSource.getNumSamples());
    return buffer;
}

// These coefficients are already divided by a0, which leaves five floats. They are compared
// exactly, so rate, frequency and Q must all match to the bit.
void expectSameCoefficients (const juce::IIRCoefficients& actual, const juce::IIRCoefficients& expected)
{
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (actual.coefficients[k], expected.coefficients[k]) << "coefficient " << k;
}
} // namespace

TEST (RavlokWidth, FiftyPercentIsBitIdenticalWhateverTheMagnitude)
{
    for (const auto magnitude : { 1.0f, 0.5f, 0.0f })
    {
        RavlokWidthProcessor width;
        width.prepare (specAt (48000.0));
        width.setWidth (50.0f, magnitude);

        const auto input = noise (2, 2048, 0.8f);
        auto output = input;
        runModule (width, output, 512);

        // The mode alone would not prove a bypass. The exact comparison below does, since
        // splitting the signal into bands and adding them again would leave rounding errors.
        EXPECT_EQ (width.getWidthMode(), RavlokWidthProcessor::unchanged);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << "magnitude " << magnitude;
    }
}

TEST (RavlokWidth, ZeroPercentAtFullMagnitudeGivesTheAverageOnBothSides)
{
    RavlokWidthProcessor width;
    width.prepare (specAt (44100.0));
    width.setWidth (0.0f, 1.0f);
    ASSERT_EQ (width.getWidthMode(), RavlokWidthProcessor::mono);

    const auto input = noise (2, 1024, 0.9f, 3);
    auto output = input;
    runModule (width, output, 256);

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const auto expected = (input.getSample (0, i) + input.getSample (1, i)) * 0.5f;
        ASSERT_EQ (output.getSample (0, i), expected);
        ASSERT_EQ (output.getSample (1, i), expected);
    }

    // A mono track is already centred: it keeps its level.
    auto monoTrack = input;
    // A single channel has nothing to be averaged with, and halving it would cost 6 dB.
    runModule (width, monoTrack, 256, 0, -1, 1);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (monoTrack.getSample (0, i), input.getSample (0, i));
}

TEST (RavlokWidth, TwentyFivePercentCrossFeedsBothSidesFromTheirInputs)
{
    RavlokWidthProcessor width;
    width.prepare (specAt (48000.0));
    width.setWidth (25.0f, 1.0f);
    ASSERT_EQ (width.getWidthMode(), RavlokWidthProcessor::narrow);
    // The factor is the distance below 50 % as a share of 50, times the magnitude: (50 - 25) / 50
    // * 1 = 0.5.
    EXPECT_EQ (width.getNarrower().getNarrowFactor(), 0.5f);

    const auto input = noise (2, 1024, 0.7f, 5);
    auto output = input;
    runModule (width, output, 128);

    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const auto l = input.getSample (0, i), r = input.getSample (1, i);
        // Both outputs must come from the untouched inputs. With l = 0.4 and r = 0.2 they are 0.75
        // * (0.4 + 0.1) = 0.375 and 0.75 * (0.2 + 0.2) = 0.3. Reading the left value after it was
        // overwritten would turn the right one into 0.75 * (0.2 + 0.1875), about 0.291.
        ASSERT_EQ (output.getSample (0, i), 0.75f * (l + 0.5f * r));
        ASSERT_EQ (output.getSample (1, i), 0.75f * (r + 0.5f * l));
    }

    // Cross-feed needs a pair; a single channel passes untouched.
    auto monoTrack = input;
    runModule (width, monoTrack, 128, 0, -1, 1);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (monoTrack.getSample (0, i), input.getSample (0, i));
}

// Above 50 % the stereoizer gets (width - 50) * 2 * magnitude, so 75 % at full magnitude gives 50.
// Below 50 % the narrowing factor is (50 - width) / 50 * magnitude. Mono needs both 0 % width and
// full magnitude; 0 % at half magnitude is a narrowing by 0.5. The modes exclude each other, so
// the amount that is not in use reads 0.
TEST (RavlokWidth, SettingLawFollowsWidthAndMagnitude)
{
    struct Case
    {
        float widthPercent, magnitude;
        int mode;
        float stereoizerAmount, narrowFactor;
    };

    // Magnitude scales the narrowing as it scales every other effect: at 0 % nothing narrows.
    const Case cases[] = {
        { 100.0f, 1.0f, RavlokWidthProcessor::widen, 100.0f, 0.0f },
        { 75.0f, 1.0f, RavlokWidthProcessor::widen, 50.0f, 0.0f },
        { 100.0f, 0.5f, RavlokWidthProcessor::widen, 50.0f, 0.0f },
        { 100.0f, 0.0f, RavlokWidthProcessor::widen, 0.0f, 0.0f },
        { 0.0f, 1.0f, RavlokWidthProcessor::mono, 0.0f, 0.0f },
        { 0.0f, 0.5f, RavlokWidthProcessor::narrow, 0.0f, 0.5f },
        { 25.0f, 1.0f, RavlokWidthProcessor::narrow, 0.0f, 0.5f },
        { 25.0f, 0.5f, RavlokWidthProcessor::narrow, 0.0f, 0.25f },
        { 25.0f, 0.0f, RavlokWidthProcessor::narrow, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // A new module for each row, and no prepare: the law has to hold before any sample rate is
        // known.
        RavlokWidthProcessor width;
        width.setWidth (c.widthPercent, c.magnitude);
        EXPECT_EQ (width.getWidthMode(), c.mode) << c.widthPercent << " % at " << c.magnitude;
        EXPECT_FLOAT_EQ (width.getStereoizer().getWidthAmount(), c.stereoizerAmount) << c.widthPercent << " % at " << c.magnitude;
        EXPECT_FLOAT_EQ (width.getNarrower().getNarrowFactor(), c.narrowFactor) << c.widthPercent << " % at " << c.magnitude;
    }
}

TEST (RavlokWidth, WideningKeepsTheLowBandCentredAndAddsSideAbove)
{
    constexpr double rate = 44100.0;
    constexpr int length = 44100;
    constexpr int settled = 22050; // the 20 Hz fade-in and the filters have long settled

    // The ratios compare the side with the input amplitude of 0.5. A ratio of 1.2 is a side of
    // 0.6, so at full width the side outgrows the mid.
    struct Tone
    {
        double frequencyHz;
        double maxSideRatio, minSideRatio;
    };

    // 20 Hz sits well below the 60 Hz crossover; 5 kHz is all high band.
    for (const auto& tone : { Tone { 20.0, 0.01, 0.0 }, Tone { 5000.0, 1.6, 1.2 } })
    {
        RavlokWidthProcessor width;
        width.setWidth (100.0f, 1.0f);
        width.prepare (specAt (rate));

        const auto input = centred (sine (1, length, tone.frequencyHz, rate, 0.5f));
        auto output = input;
        runModule (width, output, 512);

        // Mid is half the sum of the channels and side half their difference: 0.9 on the left and
        // 0.1 on the right give a mid of 0.5 and a side of 0.4.
        juce::AudioBuffer<float> mid (1, length - settled), side (1, length - settled);
        for (int i = settled; i < length; ++i)
        {
            mid.setSample (0, i - settled, 0.5f * (output.getSample (0, i) + output.getSample (1, i)));
            side.setSample (0, i - settled, 0.5f * (output.getSample (0, i) - output.getSample (1, i)));
        }

        // The mid is untouched: widening only adds and subtracts the side signal.
        for (int i = settled; i < length; ++i)
            ASSERT_NEAR (mid.getSample (0, i - settled), input.getSample (0, i), 2e-6) << tone.frequencyHz << " Hz";

        // The settled half second holds 10 whole cycles of the 20 Hz tone and 2500 of the 5 kHz
        // tone, so no partial cycle skews the measured amplitude.
        const auto sideRatio = amplitude (side.getReadPointer (0), side.getNumSamples(), tone.frequencyHz, rate) / 0.5;
        EXPECT_LT (sideRatio, tone.maxSideRatio) << tone.frequencyHz << " Hz";
        EXPECT_GT (sideRatio, tone.minSideRatio) << tone.frequencyHz << " Hz";
    }
}

TEST (RavlokWidth, WideningRampsTheSideLevelOverFiftyMilliseconds)
{
    constexpr double rate = 48000.0;
    constexpr int rampSamples = 2400;
    const auto input = centred (noise (1, 4096, 0.5f, 11));

    // Reference: already at full width when audio starts.
    RavlokWidthProcessor steady;
    steady.setWidth (100.0f, 1.0f);
    steady.prepare (specAt (rate));
    auto steadyOut = input;
    runModule (steady, steadyOut, 256);

    RavlokWidthProcessor ramped;
    // The order is swapped against the steady module: prepared first, then set, so the width
    // climbs from 0 to 100 while the audio runs.
    ramped.prepare (specAt (rate));
    ramped.setWidth (100.0f, 1.0f);
    auto rampedOut = input;
    runModule (ramped, rampedOut, 256);

    // Both fade the band in identically, so the side levels differ only by (w / 100)^1.5.
    int checked = 0;
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        // Left minus right is twice the side, and the factor of two cancels in the ratio below.
        const auto steadySide = (double) steadyOut.getSample (0, i) - steadyOut.getSample (1, i);
        const auto rampedSide = (double) rampedOut.getSample (0, i) - rampedOut.getSample (1, i);

        // Sample 2399 is the 2400th step, where the ramp reaches its target. From there on the two
        // renders must agree to the bit.
        if (i >= rampSamples - 1)
        {
            ASSERT_EQ (rampedOut.getSample (0, i), steadyOut.getSample (0, i)) << i;
            ASSERT_EQ (rampedOut.getSample (1, i), steadyOut.getSample (1, i)) << i;
        }
        else if (std::abs (steadySide) > 0.05)
        {
            // Sample i has already taken i + 1 steps. At i = 1199 the width is 50, and the side
            // stands at 0.5^1.5 = 0.354 of its full level. Samples with hardly any side are left
            // out, because dividing by a value near zero blows up the rounding error.
            const auto expected = std::pow ((i + 1.0) / rampSamples, 1.5);
            ASSERT_NEAR (rampedSide / steadySide, expected, 2e-3) << i;
            ++checked;
        }
    }

    // Guards against an empty pass: if nearly every sample were skipped as too quiet, the ramp
    // would not have been tested at all.
    EXPECT_GT (checked, 500);
}

TEST (RavlokWidth, CrossoverStaysAtSixtyHertzUntilTheHighPassIsOn)
{
    RavlokWidthProcessor width;
    width.prepare (specAt (48000.0));
    width.setWidth (100.0f, 1.0f);
    // With the switch still off, this frequency is only remembered; it comes into force at
    // setUseHighPass (true) below.
    width.setHighPassFrequency (2000.0f);

    auto buffer = noise (2, 256, 0.1f);
    runModule (width, buffer, 256);
    EXPECT_EQ (width.getCrossoverFrequency(), 60.0f);
    // The channels have separate crossover filters. Both must change together, or the low band
    // would no longer cancel out of the side.
    for (int c = 0; c < 2; ++c)
        expectSameCoefficients (width.getCrossoverCoefficients (c), juce::IIRCoefficients::makeLowPass (48000.0, 60.0, (double) 0.707f));

    width.setUseHighPass (true);
    runModule (width, buffer, 256);
    for (int c = 0; c < 2; ++c)
        expectSameCoefficients (width.getCrossoverCoefficients (c), juce::IIRCoefficients::makeLowPass (48000.0, 2000.0, (double) 0.707f));

    // A new rate redesigns the crossover for the frequency in force.
    width.prepare (specAt (96000.0));
    // No block has run since prepare, so the redesign must have happened inside it.
    for (int c = 0; c < 2; ++c)
        expectSameCoefficients (width.getCrossoverCoefficients (c), juce::IIRCoefficients::makeLowPass (96000.0, 2000.0, (double) 0.707f));

    // Switching off has to bring back 60 Hz at the new rate of 96 kHz, not the design from before
    // the rate change.
    width.setUseHighPass (false);
    runModule (width, buffer, 256);
    for (int c = 0; c < 2; ++c)
        expectSameCoefficients (width.getCrossoverCoefficients (c), juce::IIRCoefficients::makeLowPass (96000.0, 60.0, (double) 0.707f));
}

TEST (RavlokWidth, RaisingTheCrossoverKeepsMoreOfTheSpectrumCentred)
{
    constexpr double rate = 44100.0;
    const auto input = centred (sine (1, 44100, 400.0, rate, 0.5f));

    // 400 Hz lies above the fixed 60 Hz crossover and far below 4 kHz. With the high-pass on, the
    // tone falls into the low band and loses most of its side. Everything is set before prepare,
    // so no width ramp enters the comparison.
    auto sideAt400Hz = [&] (bool useHighPass)
    {
        RavlokWidthProcessor width;
        width.setWidth (100.0f, 1.0f);
        width.setHighPassFrequency (4000.0f);
        width.setUseHighPass (useHighPass);
        width.prepare (specAt (rate));

        auto output = input;
        runModule (width, output, 512);

        juce::AudioBuffer<float> side (1, 22050);
        for (int i = 0; i < 22050; ++i)
            side.setSample (0, i, 0.5f * (output.getSample (0, 22050 + i) - output.getSample (1, 22050 + i)));
        return amplitude (side.getReadPointer (0), 22050, 400.0, rate);
    };

    // 12 dB is a factor of about 4 between the two side amplitudes.
    EXPECT_GT (decibels (sideAt400Hz (false) / sideAt400Hz (true)), 12.0);
}

TEST (RavlokWidth, WideningAMonoTrackKeepsItsLevel)
{
    constexpr double rate = 44100.0;
    RavlokWidthProcessor width;
    width.setWidth (100.0f, 1.0f);
    width.prepare (specAt (rate));

    const auto input = sine (1, 22050, 3000.0, rate, 0.5f);
    auto output = input;
    runModule (width, output, 512, 0, -1, 1);

    // The first quarter of a second is left out, while the fade-in and the crossover settle.
    for (int i = 11025; i < 22050; ++i)
        ASSERT_NEAR (output.getSample (0, i), input.getSample (0, i), 2e-6);
}

TEST (RavlokWidth, InactiveStereoizerLeavesTheBandsReassembled)
{
    RavlokWidthProcessor width;
    width.setWidth (100.0f, 0.0f); // widening mode with no width: the stereoizer returns at once
    width.prepare (specAt (48000.0));

    // Unlike the 50 % case, the signal is split and summed again here, so a small tolerance
    // replaces exact equality. The check starts at sample 0, so no fade-in may be heard either.
    // Blocks of 300 do not divide 2048, which leaves a last block of 248.
    const auto input = noise (2, 2048, 0.5f, 9);
    auto output = input;
    runModule (width, output, 300);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (c, i), input.getSample (c, i), 1e-6);
}

/*
 * Checks a stage made of a high-pass, a low-pass and a tilt, from its resting response to its
 * behaviour while a cutoff is moving. Settled behaviour is measured with sine tones, and the
 * glides are compared bit for bit with JUCE designs, down to the single sample. A cutoff set after
 * prepare glides to its target over 2400 samples at 48 kHz, so the glide tests depend on that
 * order of calls.
 */
#include "dsp/modules/RavlokFilterProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;
using namespace Measure;

namespace
{
using Designs = juce::dsp::IIR::ArrayCoefficients<double>;

juce::dsp::ProcessSpec specAt (double rate, int block = 512) { return { rate, (juce::uint32) block, 2 }; }

/** Steady-state gain in dB of a module for one sine, measured over the second half of one second. */
double gainDbAt (juce::QLXProcessorBase& module, double frequencyHz, double rate)
{
    const auto length = (int) rate;
    auto buffer = sine (2, length, frequencyHz, rate, 0.25f);
    runModule (module, buffer, 512);

    const auto half = length / 2;
    // The right channel is read here, so a stage that filtered only the left one would miss the
    // expected gains.
    return decibels (amplitude (buffer.getReadPointer (1, half), half, frequencyHz, rate) / 0.25);
}

/** The filters run {b0, b1, b2, a1, a2} of a double-precision design divided by its a0. */
void expectCoefficients (const std::array<double, 5>& actual, const std::array<double, 6>& design)
{
    const auto a0 = design[3];
    const std::array<double, 5> expected { design[0] / a0, design[1] / a0, design[2] / a0, design[4] / a0, design[5] / a0 };

    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ (actual[k], expected[k]) << "coefficient " << k;
}
} // namespace

// The first and last rows probe the default cutoffs themselves, 16 Hz and 20 kHz, where 20 log10
// (1 / sqrt 2) gives -3.01 dB.
TEST (RavlokFilter, DefaultsLeaveTheAudibleBandAlone)
{
    struct Case
    {
        double frequencyHz, expectedDb, toleranceDb;
    };

    // Each Butterworth filter is 3 dB down at its own frequency and flat in between.
    const Case cases[] = { { 16.0, -3.01, 0.05 }, { 100.0, 0.0, 0.02 }, { 1000.0, 0.0, 0.01 }, { 10000.0, 0.0, 0.05 }, { 20000.0, -3.01, 0.05 } };

    for (const auto& c : cases)
    {
        RavlokFilterProcessor filter;
        filter.prepare (specAt (48000.0));
        EXPECT_NEAR (gainDbAt (filter, c.frequencyHz, 48000.0), c.expectedDb, c.toleranceDb) << c.frequencyHz << " Hz";
    }
}

// The cutoff moves by (200 - 16) / 2400, about 0.077 Hz per sample. That gives 108 Hz after 1200
// samples, about 199.92 Hz after 2399, and the target on the last one.
TEST (RavlokFilter, HighPassGlidesFromSixteenToTwoHundredHertzInTwentyFourHundredSamples)
{
    constexpr double rate = 48000.0;
    RavlokFilterProcessor filter;
    filter.prepare (specAt (rate, 100));
    expectCoefficients (filter.getHighPass().getCoefficients(), Designs::makeHighPass (rate, 16.0));

    filter.setHighPassFrequency (200.0f);
    auto buffer = noise (2, 4000, 0.3f);

    // Redesigned on every sample of the glide: halfway it sits halfway.
    runModule (filter, buffer, 100, 0, 1200, 2);
    EXPECT_NEAR (filter.getHighPassFrequency(), 108.0f, 1e-3f);
    // The design is built from the reported cutoff and not from 108, because summed float steps
    // may land slightly beside it and the comparison is exact.
    expectCoefficients (filter.getHighPass().getCoefficients(), Designs::makeHighPass (rate, (double) filter.getHighPassFrequency()));

    // 1199 samples make eleven blocks of 100 and one of 99, which stops one sample short of the
    // end of the glide.
    runModule (filter, buffer, 100, 1200, 1199, 2);
    EXPECT_LT (filter.getHighPassFrequency(), 200.0f);
    EXPECT_GT (filter.getHighPassFrequency(), 199.9f);

    runModule (filter, buffer, 100, 2399, 1, 2);
    // Exact, because the last step has to land on the target itself and not add one more rounded
    // increment.
    EXPECT_EQ (filter.getHighPassFrequency(), 200.0f);
    expectCoefficients (filter.getHighPass().getCoefficients(), Designs::makeHighPass (rate, 200.0));
    expectCoefficients (filter.getLowPass().getCoefficients(), Designs::makeLowPass (rate, 20000.0));
    EXPECT_EQ (filter.getLowPassFrequency(), 20000.0f);
}

TEST (RavlokFilter, GlideMatchesAFilterRedesignedEverySample)
{
    constexpr double rate = 48000.0;
    RavlokFilterProcessor filter;
    filter.prepare (specAt (rate));
    filter.setLowPassFrequency (2000.0f);

    const auto input = noise (1, 3000, 0.5f, 4);
    juce::AudioBuffer<float> buffer (2, 3000);
    buffer.copyFrom (0, 0, input, 0, 0, 3000);
    buffer.copyFrom (1, 0, input, 0, 0, 3000);
    runModule (filter, buffer, 512);

    // Oracle: JUCE's own smoother, designs and filters in double, one step per
    // sample, the result rounded to float once.
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowPassHz { 20000.0f };
    // The length must come before the target: setTargetValue works out the step from it, here
    // (2000 - 20000) / 2400 = -7.5 Hz per sample.
    lowPassHz.reset (2400);
    lowPassHz.setTargetValue (2000.0f);
    juce::dsp::IIR::Filter<double> highPass (new juce::dsp::IIR::Coefficients<double> (Designs::makeHighPass (rate, 16.0)));
    juce::dsp::IIR::Filter<double> lowPass (new juce::dsp::IIR::Coefficients<double> (Designs::makeLowPass (rate, 20000.0)));

    for (int i = 0; i < 3000; ++i)
    {
        // The cutoff advances before the sample is filtered, so sample 0 already runs at 19992.5
        // Hz. From sample 2400 on the design stays put.
        if (lowPassHz.isSmoothing())
            *lowPass.coefficients = Designs::makeLowPass (rate, (double) lowPassHz.getNextValue());

        // There is no tilt in this oracle, so equality also demands that the default tilt leaves
        // no trace in the output.
        const auto expected = (float) lowPass.processSample (highPass.processSample ((double) input.getSample (0, i)));
        ASSERT_EQ (buffer.getSample (0, i), expected) << i;
        ASSERT_EQ (buffer.getSample (1, i), expected) << i;
    }
}

TEST (RavlokFilter, TiltLawGivesTheShelfGains)
{
    struct Case
    {
        float tilt, lowDb, highDb;
    };

    // Both gains are linear on each side of 50, with 0.12 dB of boost and 0.2 dB of cut per unit.
    // A tilt of 25 is 25 units to the left: 25 * 0.12 = 3 dB for the lows and -25 * 0.2 = -5 dB
    // for the highs.
    const Case cases[] = { { 0.0f, 6.0f, -10.0f }, { 25.0f, 3.0f, -5.0f }, { 50.0f, 0.0f, 0.0f }, { 75.0f, -5.0f, 3.0f }, { 100.0f, -10.0f, 6.0f } };

    for (const auto& c : cases)
    {
        const auto [lowDb, highDb] = RavlokFilterProcessor::tiltGainsDb (c.tilt);
        EXPECT_FLOAT_EQ (lowDb, c.lowDb) << c.tilt;
        EXPECT_FLOAT_EQ (highDb, c.highDb) << c.tilt;
    }
}

TEST (RavlokFilter, TiltTipsTheSpectrumAroundThreeHundredHertz)
{
    struct Case
    {
        float tilt;
        double lowDb, highDb;
    };

    // About -10 dB at 30 Hz and +6 dB at 10 kHz fully right; mirrored fully left.
    for (const auto& c : { Case { 100.0f, -10.0, 6.0 }, Case { 0.0f, 6.0, -10.0 } })
    {
        RavlokFilterProcessor filter;
        filter.prepare (specAt (48000.0));
        filter.setTilt (c.tilt);
        // The tolerance has to cover the default 16 Hz high-pass as well, which takes about 0.34
        // dB at 30 Hz.
        EXPECT_NEAR (gainDbAt (filter, 30.0, 48000.0), c.lowDb, 0.6) << "tilt " << c.tilt;

        RavlokFilterProcessor highs;
        highs.prepare (specAt (48000.0));
        highs.setTilt (c.tilt);
        EXPECT_NEAR (gainDbAt (highs, 10000.0, 48000.0), c.highDb, 0.6) << "tilt " << c.tilt;
    }
}

TEST (RavlokFilter, DesignsStayStableAtLowHostRates)
{
    // The 20 kHz low-pass default lies above Nyquist at 32 kHz.
    RavlokFilterProcessor filter;
    filter.prepare (specAt (32000.0));

    // The output of an unstable filter keeps growing, so the level of the second half gives it
    // away. A NaN fails the comparison too.
    auto buffer = noise (2, 32000, 0.5f);
    runModule (filter, buffer, 512);

    for (int c = 0; c < 2; ++c)
        EXPECT_LT (rms (buffer.getReadPointer (c, 16000), 16000), 1.0);
}

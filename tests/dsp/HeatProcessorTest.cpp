/*
 * Tests the Heat module from its bare curves up to whole blocks of audio. The first tests compare
 * each curve with its formula; the later ones prepare a module, run signals through it block by
 * block and look at level, delay, offset and the match between wet and dry. A module must be
 * prepared before it processes, and it keeps filter memory between blocks, so tests use fresh
 * modules or call reset between signals. Buffers are processed in place, hence the copies made
 * beforehand wherever the input is needed again.
 */
#include "DemoLoop.h"
#include "dsp/modules/RavlokHeatProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
using Heat = RavlokHeatProcessor;

// Evaluates the shaper of a freshly made module, with its default thresholds and without any drive
// applied to u.
float pyro (float u)
{
    RavlokHeatProcessor heat;
    return heat.getShaper().processValue (u);
}

// What the settled output of a DC input must be: the curve of the level.
float curveFor (int mode, float x, const RavlokHeatProcessor& heat)
{
    // Blaze takes the amount as a fraction, Demon and Flame take the drive, and Pyro has its input
    // multiplied before the shaper. Any other mode leaves the level as it is.
    switch (mode)
    {
        case Heat::blaze:
            return Heat::blazeCurve (x, heat.getAmount());
        case Heat::demon:
            return Heat::demonCurve (x, heat.getDrive());
        case Heat::flame:
            return Heat::flameCurve (x, heat.getDrive());
        case Heat::pyro:
            return heat.getShaper().processValue (heat.getPyroDrive() * x);
        default:
            return x;
    }
}
} // namespace

TEST (HeatCurves, DemonMatchesItsPiecesAndNeverLeavesHalfScale)
{
    EXPECT_EQ (Heat::demonCurve (1.0f, 1.0f), 0.5f);
    // (3 - 0.25) / 6 = 0.4583, between the straight part below a third and the limit of 0.5.
    EXPECT_NEAR (Heat::demonCurve (0.5f, 1.0f), (3.0 - 0.25) / 3.0 / 2.0, 1e-7);
    EXPECT_NEAR (Heat::demonCurve (0.5f, 1.0f), 0.458, 1e-3);
    EXPECT_NEAR (Heat::demonCurve (-0.5f, 1.0f), -(3.0 - 0.25) / 3.0 / 2.0, 1e-7);
    EXPECT_EQ (Heat::demonCurve (0.25f, 1.0f), 0.25f); // unity below a third
    EXPECT_EQ (Heat::demonCurve (-0.3f, 1.0f), -0.3f);
    EXPECT_EQ (Heat::demonCurve (-1.0f, 1.0f), -0.5f);

    // Drive scales the input: 0.25 at drive 2 is 0.5 at drive 1.
    EXPECT_EQ (Heat::demonCurve (0.25f, 2.0f), Heat::demonCurve (0.5f, 1.0f));

    for (float x = -4.0f; x <= 4.0f; x += 0.001f)
    {
        // 3.1622777 is ten decibels, the drive at full amount, so the inputs reach about 12.6
        // either way after scaling, far into the flat part.
        const auto y = Heat::demonCurve (x, 3.1622777f);
        ASSERT_LE (std::abs (y), 0.5f) << x;
        // Continuous: no jump larger than the steepest slope allows.
        ASSERT_NEAR (y, Heat::demonCurve (x + 1e-4f, 3.1622777f), 5e-4f) << x;
    }
}

TEST (HeatCurves, BlazeIsTheIdentityAtZeroAndThreeXOverOnePlusTwoAbsXAtFull)
{
    for (float x = -3.0f; x <= 3.0f; x += 0.01f)
    {
        // At amount 0 equality must be exact, since the bit-for-bit comparison with the dry path
        // further down relies on it.
        ASSERT_EQ (Heat::blazeCurve (x, 0.0f), x);
        ASSERT_NEAR (Heat::blazeCurve (x, 1.0f), 3.0 * x / (1.0 + 2.0 * std::abs (x)), 1e-6) << x;
    }

    // Halfway: k = 0.25 / 0.75 * 2 = 2/3.
    const auto k = 2.0 / 3.0;
    // That makes 1.3333 / 1.5333 = 0.8696.
    EXPECT_NEAR (Heat::blazeCurve (0.8f, 0.5f), (1.0 + k) * 0.8 / (1.0 + k * 0.8), 1e-6);
}

TEST (HeatCurves, FlameIsOneMinusExponentialAndStaysWithinOne)
{
    EXPECT_NEAR (Heat::flameCurve (0.5f, 1.0f), 1.0 - std::exp (-0.5), 1e-6);
    EXPECT_NEAR (Heat::flameCurve (-0.5f, 1.0f), std::exp (-0.5) - 1.0, 1e-6);
    EXPECT_NEAR (Heat::flameCurve (0.5f, 2.0f), 1.0 - std::exp (-1.0), 1e-6);

    // Far out the exponential vanishes in float precision and the result rounds to exactly 1, so
    // the bound has to include 1.
    for (float x = -50.0f; x <= 50.0f; x += 0.01f)
        ASSERT_LE (std::abs (Heat::flameCurve (x, 3.1622777f)), 1.0f) << x;
}

TEST (HeatCurves, PyroIsAnAsymmetricTanh)
{
    const auto t1 = std::tanh (1.0), t01 = std::tanh (0.1);
    // Beyond a threshold the curve goes on as a second tanh, scaled by the first one's slope
    // there, 1 - tanh squared. That tanh tends to 1, so the limit is threshold value plus slope:
    // 0.762 + 0.420 = 1.182.
    const auto upperLimit = t1 + (1.0 - t1 * t1);
    const auto lowerLimit = -t01 - (1.0 - t01 * t01);

    EXPECT_NEAR (upperLimit, 1.182, 1e-3);
    EXPECT_NEAR (lowerLimit, -1.090, 1e-3);
    EXPECT_NEAR (pyro (1000.0f), upperLimit, 1e-5);
    EXPECT_NEAR (pyro (-1000.0f), lowerLimit, 1e-5);

    // Plain tanh between -0.1 and 1, the continuation beyond.
    EXPECT_NEAR (pyro (0.7f), std::tanh (0.7), 1e-6);
    EXPECT_NEAR (pyro (-0.05f), std::tanh (-0.05), 1e-6);
    // The second tanh starts from the threshold: an input of 2 is 1 beyond it, and -0.6 is 0.5
    // beyond -0.1.
    EXPECT_NEAR (pyro (2.0f), t1 + (1.0 - t1 * t1) * std::tanh (1.0), 1e-6);
    EXPECT_NEAR (pyro (-0.6f), -t01 + (1.0 - t01 * t01) * std::tanh (-0.5), 1e-6);

    // The pieces meet with equal value and slope at both thresholds: across
    // 2e-4 the curve moves by the tanh's own slope there.
    EXPECT_NEAR (pyro (1.0001f) - pyro (0.9999f), 2e-4 * (1.0 - t1 * t1), 1e-6);
    EXPECT_NEAR (pyro (-0.0999f) - pyro (-0.1001f), 2e-4 * (1.0 - t01 * t01), 1e-6);
}

TEST (HeatCurves, ParametricTanhProcessRunsTheCurveOnEveryChannel)
{
    juce::QLXParametricTanhProcessor shaper;
    // In the formula below these are the upper threshold, the lower threshold as a positive
    // number, and the gains above and below.
    shaper.setShape (0.5f, 0.2f, 2.0f, 1.5f);

    auto buffer = TestSignals::noise (2, 64, 3.0f);
    const auto original = buffer;
    Measure::runModule (shaper, buffer, 64);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
        {
            const auto u = (double) original.getSample (c, i);
            double expected;

            // The bracket is negative, so subtracting it adds the slope at the threshold divided
            // by the gain. The threshold is taken off after the gain is applied: tanh (2u - 0.5).
            if (u > 0.5)
                expected = std::tanh (0.5) - ((std::pow (std::tanh (0.5), 2.0) - 1.0) / 2.0) * std::tanh (2.0 * u - 0.5);
            else if (u < -0.2)
                expected = -std::tanh (0.2) - ((std::pow (std::tanh (0.2), 2.0) - 1.0) / 1.5) * std::tanh (1.5 * u + 0.2);
            else
                expected = std::tanh (u);

            ASSERT_NEAR (buffer.getSample (c, i), expected, 1e-5) << u;
        }
}

TEST (HeatSettings, AmountGivesBlazeFractionAndUpToTenDecibelsOfDrive)
{
    RavlokHeatProcessor heat;
    EXPECT_EQ (heat.getAmount(), 0.0f);
    EXPECT_EQ (heat.getDrive(), 1.0f);

    heat.setAmount (100.0f);
    EXPECT_EQ (heat.getAmount(), 1.0f);
    // Full amount is 10 dB, 10^(10/20) = 3.1623; half is 5 dB, about 1.778. The decibels, not the
    // factor, follow the amount linearly.
    EXPECT_NEAR (heat.getDrive(), 3.16227766, 1e-5);
    EXPECT_EQ (heat.getPyroDrive(), heat.getDrive());

    heat.setAmount (50.0f);
    EXPECT_EQ (heat.getAmount(), 0.5f);
    EXPECT_NEAR (heat.getDrive(), std::pow (10.0, 5.0 / 20.0), 1e-5);

    heat.setAmount (0.0f);
    EXPECT_EQ (heat.getDrive(), 1.0f);
}

// Each case is a mode number and an amount in percent.
struct HeatDc : ::testing::TestWithParam<std::tuple<int, float>>
{
};

// The oversampling filters pass DC unchanged, so a step comes out as the
// curve of its level, from which the DC blocker after the curve decays as a
// first-order high-pass a couple of hertz low; the offset is gone within seconds.
TEST_P (HeatDc, AStepComesOutThroughTheCurveAndItsOffsetDecays)
{
    const auto [mode, amountPercent] = GetParam();
    constexpr double rate = 44100.0;

    RavlokHeatProcessor heat;
    Measure::prepare (heat, rate, 128);
    heat.setMode (mode);
    heat.setAmount (amountPercent);
    // The latency may be fractional, while the model's step can only begin on a whole sample, so
    // it is rounded.
    const auto delay = (int) std::lround (heat.getLatencySamples());

    for (const auto level : { -2.0f, -0.5f, -0.05f, 0.2f, 0.5f, 1.5f })
    {
        // Clears what the previous level left in the filters and the blocker; otherwise its decay
        // would add to the next step.
        heat.reset();
        auto buffer = Measure::constant (2, 2 * (int) rate, level);
        Measure::runModule (heat, buffer, 128);

        // The curve's value through the same blocker, from the oversamplers' delay on.
        const auto expected = curveFor (mode, level, heat);
        // The model needs only the first 1024 samples: it is silent up to the delay, then holds
        // the curve's value, and the blocker makes it sag as the module's output should.
        juce::AudioBuffer<float> model (1, 1024);
        model.clear();
        for (int i = delay; i < 1024; ++i)
            model.setSample (0, i, expected);
        juce::QLXDcBlocker blocker;
        blocker.prepare (rate);
        blocker.process (model.getArrayOfWritePointers(), 1, 1024);

        for (int c = 0; c < 2; ++c)
        {
            // Sample 100 comes after the step has passed the oversampling filters, and 1023 is the
            // model's last. The tolerance grows with the level above 1: an uncurved -2 gets 2e-3.
            for (const int i : { 100, 1023 })
                EXPECT_NEAR (buffer.getSample (c, i), model.getSample (0, i), 1.0e-3f * juce::jmax (1.0f, std::abs (expected)))
                    << "mode " << mode << " level " << level << " sample " << i;

            EXPECT_LT (std::abs (buffer.getSample (c, buffer.getNumSamples() - 1)), 1.0e-4f) << "mode " << mode << " level " << level;
        }
    }
}

// Mode 9 takes the default branch of curveFor, so the module must pass an unlisted mode uncurved,
// yet still remove its offset. Five modes at two amounts make ten cases.
INSTANTIATE_TEST_SUITE_P (EveryModeAtZeroAndFull,
                          HeatDc,
                          ::testing::Combine (::testing::Values (0, 1, 2, 3, 9), ::testing::Values (0.0f, 100.0f)));

TEST (HeatModule, BlazeAtZeroEqualsTheDryAlignmentBitForBit)
{
    // The wet path at the identity curve and the dry path share one filter
    // design, so the dry copy lines up with the wet signal sample for sample.
    RavlokHeatProcessor heat;
    Measure::prepare (heat, 48000.0, 256);
    heat.setMode (RavlokHeatProcessor::blaze);
    heat.setAmount (0.0f);

    auto wet = TestSignals::noise (2, 2048, 0.8f);
    // The dry copy is taken before the wet run overwrites its buffer, and a third copy keeps the
    // input for the delay check.
    auto dry = wet;
    const auto input = wet;
    Measure::runModule (heat, wet, 256);
    Measure::alignDry (heat, dry, 256);

    int differences = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
        {
            // Equality to the bit leaves no room for filtering on one side only, the DC blocker
            // included.
            ASSERT_EQ (wet.getSample (c, i), dry.getSample (c, i)) << c << " " << i;
            differences += wet.getSample (c, i) != input.getSample (c, i) ? 1 : 0;
        }

    // Without this check a module that did nothing at all would pass too. The count is out of 4096
    // samples.
    EXPECT_GT (differences, 1000); // the oversampling filters did delay the signal
}

TEST (HeatModule, ImpulseThroughEitherPathIsDelayedTheSameWay)
{
    RavlokHeatProcessor heat;
    // Mode and amount stay at their defaults, so both paths see the same small impulse at sample 0
    // of each channel.
    Measure::prepare (heat, 44100.0, 64);

    juce::AudioBuffer<float> wet (2, 64), dry (2, 64);
    wet.clear();
    wet.setSample (0, 0, 0.5f);
    wet.setSample (1, 0, 0.5f);
    dry.makeCopyOf (wet);

    Measure::runModule (heat, wet, 64);
    Measure::alignDry (heat, dry, 64);

    // Finds the largest magnitude on the first channel; on a tie the earliest sample wins.
    const auto peakIndex = [] (const juce::AudioBuffer<float>& b)
    {
        int best = 0;
        for (int i = 1; i < b.getNumSamples(); ++i)
            if (std::abs (b.getSample (0, i)) > std::abs (b.getSample (0, best)))
                best = i;
        return best;
    };

    EXPECT_GE (peakIndex (wet), 1);
    EXPECT_EQ (peakIndex (wet), peakIndex (dry));
    EXPECT_NE (wet.getSample (0, 0), 0.5f);
}

TEST (HeatModule, DemonHoldsAFullScaleSineAtHalfScale)
{
    RavlokHeatProcessor heat;
    Measure::prepare (heat, 44100.0, 512);
    heat.setMode (RavlokHeatProcessor::demon);
    heat.setAmount (0.0f); // drive 1

    // A peak of 1 at drive 1 reaches the curve's limit of 0.5 exactly, and 8820 samples hold 20
    // cycles.
    auto buffer = TestSignals::sine (2, 8820, 100.0, 44100.0, 1.0f);
    Measure::runModule (heat, buffer, 512);

    // Flat tops at 0.5; only the anti-alias filters' ripple remains, and the
    // offset blocker's slight tilt of tops that last milliseconds (about 2 %).
    EXPECT_NEAR (Measure::peak (buffer, 0, 4410), 0.5f, 0.02f);
    EXPECT_NEAR (Measure::peak (buffer, 1, 4410), 0.5f, 0.02f);
}

TEST (HeatModule, MonoBlocksLeaveTheSecondChannelAlone)
{
    RavlokHeatProcessor heat;
    Measure::prepare (heat, 44100.0, 128);
    heat.setMode (RavlokHeatProcessor::flame);

    juce::AudioBuffer<float> stereo (2, 128);
    stereo.clear();
    auto mono = TestSignals::noise (1, 128, 0.5f);
    stereo.copyFrom (0, 0, mono, 0, 0, 128);
    // A marker in the second channel: overwriting, clearing or processing that channel would
    // change it or the zeros after it.
    stereo.setSample (1, 3, 0.25f);

    float* channels[2] = { stereo.getWritePointer (0), stereo.getWritePointer (1) };
    // Both pointers are handed over but the channel counts say one, so the counts, not the array,
    // must decide what is touched.
    heat.process (const_cast<const float**> (channels), channels, 128, 1, 1);

    EXPECT_NE (stereo.getSample (0, 64), mono.getSample (0, 64));
    EXPECT_EQ (stereo.getSample (1, 3), 0.25f);
    EXPECT_EQ (stereo.getMagnitude (1, 4, 124), 0.0f);
}

TEST (HeatModule, LongerBlocksThanPreparedRunInPiecesAndUnpreparedDoesNothing)
{
    // Never prepared, so the block must come back as it went in.
    RavlokHeatProcessor unprepared;
    auto untouched = TestSignals::noise (2, 300, 0.5f);
    const auto original = untouched;
    Measure::runModule (unprepared, untouched, 300);
    EXPECT_EQ (untouched.getSample (1, 100), original.getSample (1, 100));

    RavlokHeatProcessor inPieces, inOne;
    for (auto* heat : { &inPieces, &inOne })
    {
        // Both are prepared for 64 samples only. One is then given blocks of 64, the other all
        // 1000 at once, which it has to split itself without changing the result.
        Measure::prepare (*heat, 44100.0, 64);
        heat->setMode (RavlokHeatProcessor::pyro);
        heat->setAmount (70.0f);
    }

    auto a = TestSignals::noise (2, 1000, 0.9f);
    auto b = a;
    Measure::runModule (inPieces, a, 64);
    Measure::runModule (inOne, b, 1000);
    // The processed buffers now serve as dry input, so the single comparison at the end covers the
    // wet path and the dry path together.
    Measure::alignDry (inPieces, a, 64);
    Measure::alignDry (inOne, b, 1000);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
}

TEST (HeatModule, NoCurveLeavesAnOffsetOnADrumLoopOrASquare)
{
    // DC as a Hann-weighted mean over four seconds, after a second of settling:
    // without the blocker, Pyro at full drive leaves about -30 dBFS on the
    // loop and -18 dBFS on the square.
    constexpr double rate = 48000.0;
    const int settle = (int) rate, length = 4 * (int) rate;

    auto dcOf = [&] (const juce::AudioBuffer<float>& buffer, int channel)
    {
        double weighted = 0.0, weights = 0.0;

        for (int i = 0; i < length; ++i)
        {
            // The weight fades to nearly zero at both ends, so a cycle cut off at the edge of the
            // span hardly counts. Dividing by the sum of weights gives a constant offset back at
            // its own value.
            const auto w = 0.5 - 0.5 * std::cos (2.0 * TestSignals::pi * (i + 0.5) / length);
            weighted += w * buffer.getSample (channel, settle + i);
            weights += w;
        }

        return std::abs (weighted / weights);
    };

    juce::AudioBuffer<float> square (2, settle + length);
    for (int i = 0; i < square.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            square.setSample (c, i, std::sin (2.0 * TestSignals::pi * 5000.0 * i / rate) >= 0.0 ? 1.0f : -1.0f);

    // One second to settle plus four measured: the loop is rendered for 5 seconds, as long as the
    // square.
    const auto loop = DemoLoop::render (rate, (settle + length) / rate);

    const juce::AudioBuffer<float>* inputs[] = { &loop, &square };

    for (const auto* input : inputs)
    {
        for (const int mode : { 0, 1, 2, 3 })
        {
            for (const bool highQuality : { false, true })
            {
                RavlokHeatProcessor heat;
                heat.setHighQuality (highQuality);
                Measure::prepare (heat, rate, 512);
                heat.setMode (mode);
                heat.setAmount (100.0f);
                // Each combination needs its own copy, because the module overwrites the buffer.
                auto buffer = *input;
                Measure::runModule (heat, buffer, 512);

                // -80 dB corresponds to an offset of 0.0001 of full scale.
                for (int c = 0; c < 2; ++c)
                    EXPECT_LT (Measure::decibels (dcOf (buffer, c)), -80.0)
                        << (input == &loop ? "loop" : "square") << ", mode " << mode << (highQuality ? ", high quality" : "");
            }
        }
    }
}

TEST (HeatModule, TheOffsetBlockerLeavesTwentyHertzAndUpAlone)
{
    // The blocker's corner must stay put in hertz as the sample rate changes twelvefold, so its
    // coefficient has to follow the rate.
    for (const double rate : { 16000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const double hz : { 20.0, 40.0, 1000.0 })
        {
            RavlokHeatProcessor heat;
            Measure::prepare (heat, rate, 512);
            heat.setMode (RavlokHeatProcessor::blaze);
            heat.setAmount (0.0f); // the identity curve
            // The first of the two seconds settles the blocker; the second holds a whole number of
            // cycles at all three frequencies.
            const int length = (int) (2.0 * rate), settle = (int) rate;
            auto buffer = TestSignals::sine (2, length, hz, rate, 0.5f);
            Measure::runModule (heat, buffer, 512);

            const auto gainDb = Measure::decibels (Measure::amplitudeAt (buffer, 0, settle, length - settle, hz, rate) / 0.5);
            // 20 Hz is the tightest case. A first-order high-pass at 2 Hz takes 10 log10 (1 + (2 /
            // 20)^2) = 0.04 dB there; a corner a little above 3 Hz would already exceed the 0.1
            // dB.
            EXPECT_NEAR (gainDb, 0.0, 0.1) << hz << " Hz at " << rate;
        }
    }
}

/*
 * Drives the boost module in place with sines, noise and silence and compares the result with
 * responses worked out independently of it. Settings normally go in before `prepare`, so that a
 * test starts at its target frequency with no ramp to wait for; the tests that move frequency or
 * mode afterwards do so to study that change. For gain, a steady sine runs through the module, the
 * start is skipped while filters settle, and the amplitude at that one frequency is compared
 * between output and input. Expected values come from JUCE's filter factories or from written-out
 * biquad formulas, and sections in series add in dB.
 */
#include "dsp/modules/RavlokBoostProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace Measure;

namespace
{
// Block and ramp lengths below assume this rate: 48 samples are exactly 1 ms, and the 5 ms ramp
// comes to 239 samples.
constexpr double rate = 48000.0;

struct Boost : ::testing::Test
{
    RavlokBoostProcessor boost;

    // The settings must precede boost.prepare, which makes them the starting point; set
    // afterwards, the frequency would ramp towards its target.
    void prepare (int mode, float frequencyPercent, float amountPercent, int blockSize = 512)
    {
        boost.setMode (mode);
        boost.setFrequencyPercent (frequencyPercent);
        boost.setAmount (amountPercent);
        boost.prepare ({ rate, (juce::uint32) blockSize, 2 });
    }

    /** Gain in dB that the module applies to a steady sine at hz. */
    double measureGainDb (double hz)
    {
        // The tone lasts 28800 samples, of which the first 9600 (0.2 s) are dropped as filter
        // transient, leaving 19200 to measure.
        const int length = (int) (0.6 * rate), settle = (int) (0.2 * rate);
        auto buffer = TestSignals::sine (2, length, hz, rate, 0.25f);
        const auto input = buffer;
        runModule (boost, buffer, 512);
        // Input and output are measured over the same window at the same frequency, so the small
        // error from a window without a whole number of cycles largely cancels in the ratio.
        const auto in = amplitudeAt (input, 0, settle, length - settle, hz, rate);
        const auto out = amplitudeAt (buffer, 0, settle, length - settle, hz, rate);
        return 20.0 * std::log10 (out / in);
    }
};

// Response of a single section at hz. Sections in series multiply their gains, so callers add
// these dB values to predict a cascade.
double sectionDb (const juce::dsp::IIR::Coefficients<float>::Ptr& c, double hz)
{
    return juce::Decibels::gainToDecibels (c->getMagnitudeForFrequency (hz, rate));
}
} // namespace

TEST_F (Boost, FrequencyTargetFollowsPercentAndModeScale)
{
    struct Case
    {
        int mode;
        float percent;
        float expectedHz;
    };

    // Modes other than 2 span 17 to 1046 Hz, so 50 % gives 17 + 50 * 1029 / 100 = 531.5 Hz. Mode 2
    // spans 17 to 300 Hz, so 50 % gives 17 + 50 * 283 / 100 = 158.5 Hz. Mode 9, outside the valid
    // range, still uses the wide scale.
    for (const auto& c : { Case { 0, 0.0f, 17.0f }, Case { 0, 100.0f, 1046.0f }, Case { 1, 100.0f, 1046.0f }, Case { 3, 100.0f, 1046.0f },
                           Case { 2, 100.0f, 300.0f }, Case { 2, 0.0f, 17.0f }, Case { 2, 50.0f, 158.5f }, Case { 3, 50.0f, 531.5f },
                           Case { 9, 100.0f, 1046.0f } })
    {
        RavlokBoostProcessor b;
        b.setMode (c.mode);
        b.setFrequencyPercent (c.percent);
        b.prepare ({ rate, 64, 2 });

        // One block of 64 samples is shorter than the 239-sample ramp, so reading the exact target
        // afterwards shows that prepare starts there.
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        runModule (b, buffer, 64);
        EXPECT_FLOAT_EQ (b.getFrequency(), c.expectedHz) << "mode " << c.mode << " at " << c.percent << " %";
        EXPECT_FLOAT_EQ (RavlokBoostProcessor::targetFrequencyHz (c.percent, c.mode), c.expectedHz);
    }
}

TEST_F (Boost, ModeChangeAloneRampsTheFrequencyOverFiveMilliseconds)
{
    // floor (0.005f * 48000) = 239: the single-precision 0.005 lands just below 240.
    ASSERT_EQ (RavlokBoostProcessor::rampSamples (48000.0), 239);
    ASSERT_EQ (RavlokBoostProcessor::rampSamples (44100.0), 220);

    // Blocks of one sample let the test read the frequency after each step of the ramp.
    prepare (0, 100.0f, 0.0f, 1);
    juce::AudioBuffer<float> sample (2, 1);
    sample.clear();
    runModule (boost, sample, 1);
    ASSERT_FLOAT_EQ (boost.getFrequency(), 1046.0f);

    boost.setMode (2); // same position, Reso's scale: 1046 Hz -> 300 Hz

    // The ramp is linear in Hz: after one sample the frequency is 1046 - 746 / 239 = 1042.88 Hz,
    // and after 238 it is still about 303.12 Hz.
    for (int i = 1; i <= 239; ++i)
    {
        runModule (boost, sample, 1);
        const auto expected = 1046.0f - (1046.0f - 300.0f) * (float) i / 239.0f;
        ASSERT_NEAR (boost.getFrequency(), expected, 0.01f) << "sample " << i;

        // Guards against a ramp that arrives early, which the tolerance above would not single out
        // as a separate error.
        if (i < 239)
        {
            ASSERT_GT (boost.getFrequency(), 300.0f);
        }
    }

    // Exact equality is intended: the last step must land on the target itself, with no rounding
    // left over from the steps before it.
    EXPECT_EQ (boost.getFrequency(), 300.0f);
}

TEST_F (Boost, KickSectionsAreTransparentAtAmountZero)
{
    // Mode 2 is left out because it changes the sound even at amount 0. The small tolerance below
    // leaves room for rounding in float filters, so this is transparency but not bit equality.
    for (const int mode : { 0, 1, 3 })
    {
        RavlokBoostProcessor b;
        b.setMode (mode);
        b.setFrequencyPercent (20.0f);
        b.prepare ({ rate, 256, 2 });

        auto buffer = TestSignals::noise (2, 8192, 0.5f);
        const auto input = buffer;
        runModule (b, buffer, 256);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                ASSERT_NEAR (buffer.getSample (c, i), input.getSample (c, i), 2.0e-6f) << "mode " << mode;
            }
        }
    }
}

TEST_F (Boost, KickVoicingsApplyTheirSectionGainsAtFullAmount)
{
    // f = 17 + 10 * 1029 / 100 = 119.9 Hz. Expected responses come from JUCE's
    // allocating factories, which the module must match without allocating.
    const float f = 119.9f;
    using C = juce::dsp::IIR::Coefficients<float>;
    // Each kick mode is two sections in series, the second tuned to a multiple of f: 3.2 f =
    // 383.68 Hz for mode 0 and 2 f = 239.8 Hz for mode 1. The gains are those reached at amount
    // 100.
    const auto k1Low = C::makeLowShelf (rate, f, 0.707f, juce::Decibels::decibelsToGain (5.75f));
    const auto k1High = C::makeLowShelf (rate, 3.2f * f, 0.707f, juce::Decibels::decibelsToGain (-3.45f));
    const auto k2Low = C::makePeakFilter (rate, f, 0.79f, juce::Decibels::decibelsToGain (9.0f));
    const auto k2High = C::makePeakFilter (rate, 2.0f * f, 1.01f, juce::Decibels::decibelsToGain (-7.5f));

    struct Case
    {
        int mode;
        double probeHz;
        double expectedDb;
    };

    // Both modes are probed at f, 2 f and 3.2 f, so that a section with a wrong corner, gain or Q
    // shows up at one of its own frequencies or beside it.
    const Case cases[] = {
        { 0, f, sectionDb (k1Low, f) + sectionDb (k1High, f) },
        { 0, 3.2 * f, sectionDb (k1Low, 3.2 * f) + sectionDb (k1High, 3.2 * f) },
        { 0, 2.0 * f, sectionDb (k1Low, 2.0 * f) + sectionDb (k1High, 2.0 * f) },
        { 1, f, 9.0 + sectionDb (k2High, f) }, // the peak gives exactly +9 dB at its centre
        { 1, 2.0 * f, sectionDb (k2Low, 2.0 * f) - 7.5 },
        { 1, 3.2 * f, sectionDb (k2Low, 3.2 * f) + sectionDb (k2High, 3.2 * f) },
    };

    // Sanity of the oracle: a low shelf gives half its gain at its corner.
    ASSERT_NEAR (sectionDb (k1Low, f), 5.75 / 2.0, 0.01);

    for (const auto& c : cases)
    {
        // A new module for each case keeps filter state and ramps from one case out of the next.
        RavlokBoostProcessor b;
        b.setMode (c.mode);
        b.setFrequencyPercent (10.0f);
        b.setAmount (100.0f);
        b.prepare ({ rate, 512, 2 });

        const int length = (int) (0.6 * rate), settle = (int) (0.2 * rate);
        auto buffer = TestSignals::sine (2, length, c.probeHz, rate, 0.25f);
        const auto input = buffer;
        runModule (b, buffer, 512);
        // Channel 1 is read here, while measureGainDb reads channel 0, so the second channel's
        // filters are checked too.
        const auto gainDb = 20.0 * std::log10 (amplitudeAt (buffer, 1, settle, length - settle, c.probeHz, rate) / amplitudeAt (input, 1, settle, length - settle, c.probeHz, rate));
        EXPECT_NEAR (gainDb, c.expectedDb, 0.03) << "mode " << c.mode << " at " << c.probeHz << " Hz";
    }
}

namespace
{
/** Reso's response from its defining formulas: peak x (low shelf x split low-pass + high-pass x (1 - split low-pass)). */
double resoResponseDb (double f, double amount, double probeHz)
{
    const auto pi = juce::MathConstants<double>::pi;
    const auto q = (double) 0.707f;

    // Coefficients are in the order b0, b1, b2, a0, a1, a2 with a0 = 1. At DC the numerator and
    // denominator both sum to 4 * cl, so the low-pass has unity gain there.
    const auto n = 1.0 / std::tan (pi * f / rate);
    const auto cl = 1.0 / (1.0 + n / q + n * n);
    const double lowPass[6] = { cl, 2 * cl, cl, 1, 2 * cl * (1 - n * n), cl * (1 - n / q + n * n) };

    // The high-pass Q rises from 0.707 at amount 0 to 5.0 at amount 1. Its gain at f equals its Q,
    // so this is what makes the resonance grow.
    const auto hpQ = 4.293 * amount + 0.707;
    const auto t = std::tan (pi * f / rate);
    const auto ch = 1.0 / (1.0 + t / hpQ + t * t);
    const double highPass[6] = { ch, -2 * ch, ch, 1, 2 * ch * (t * t - 1), ch * (1 - t / hpQ + t * t) };

    const auto w = 2 * pi * f / rate;
    // shelfA is the square root of the shelf's linear gain. At amount 1 the gain is -60 dB, or
    // 0.001, and shelfA is about 0.0316; at amount 0 shelfA is 1, numerator equals denominator and
    // the shelf is flat.
    const auto shelfA = std::sqrt (std::pow (10.0, -60.0 * amount / 20.0));
    const auto beta = std::sin (w) * std::sqrt (shelfA) / q;
    const auto cs = std::cos (w);
    const double shelf[6] = { shelfA * ((shelfA + 1) - (shelfA - 1) * cs + beta), 2 * shelfA * ((shelfA - 1) - (shelfA + 1) * cs),
                              shelfA * ((shelfA + 1) - (shelfA - 1) * cs - beta), (shelfA + 1) + (shelfA - 1) * cs + beta,
                              -2 * ((shelfA - 1) + (shelfA + 1) * cs), (shelfA + 1) + (shelfA - 1) * cs - beta };

    // This peak does not depend on amount. Its centre gain is peakA squared, which is 2 or about 6
    // dB, with a Q of 1.
    const auto peakA = std::sqrt (2.0);
    const auto alpha = std::sin (w) / 2.0;
    const double peak[6] = { 1 + alpha * peakA, -2 * cs, 1 - alpha * peakA, 1 + alpha / peakA, -2 * cs, 1 - alpha / peakA };

    const auto l = response (lowPass, probeHz, rate);
    const auto h = response (highPass, probeHz, rate);
    // The branches must be added as complex numbers because their phases differ. At amount 0 and
    // at f, l is about -0.707j and h about 0.707j, so l + h * (1 - l) is -0.5; the peak doubles
    // that to magnitude 1, or 0 dB.
    const auto total = response (peak, probeHz, rate) * (response (shelf, probeHz, rate) * l + h * (1.0 - l));
    return 20.0 * std::log10 (std::abs (total));
}
} // namespace

TEST_F (Boost, ResoColoursTheSignalEvenAtAmountZero)
{
    // Reso at 100 % position: f = 300 Hz.
    struct Case
    {
        float amount;
        double probeHz;
    };

    // The probes lie at f and at octaves around it, so the skirts of the split are tested as well
    // as its centre; amount 50 checks that the parameters scale between their end points.
    for (const auto& c : { Case { 0.0f, 300.0 }, Case { 0.0f, 150.0 }, Case { 0.0f, 600.0 }, Case { 0.0f, 1200.0 },
                           Case { 100.0f, 300.0 }, Case { 100.0f, 75.0 }, Case { 100.0f, 1200.0 }, Case { 50.0f, 300.0 } })
    {
        RavlokBoostProcessor b;
        b.setMode (2);
        b.setFrequencyPercent (100.0f);
        b.setAmount (c.amount);
        b.prepare ({ rate, 512, 2 });

        const int length = (int) (0.6 * rate), settle = (int) (0.2 * rate);
        auto buffer = TestSignals::sine (2, length, c.probeHz, rate, 0.25f);
        const auto input = buffer;
        runModule (b, buffer, 512);
        const auto gainDb = 20.0 * std::log10 (amplitudeAt (buffer, 0, settle, length - settle, c.probeHz, rate) / amplitudeAt (input, 0, settle, length - settle, c.probeHz, rate));
        EXPECT_NEAR (gainDb, resoResponseDb (300.0, c.amount / 100.0, c.probeHz), 0.03) << "amount " << c.amount << " at " << c.probeHz;

        // At amount 0 the split dips 6 dB at f, which the fixed peak fills,
        // and leaves a lift of about 1 dB an octave either side.
        if (c.amount == 0.0f && (c.probeHz == 150.0 || c.probeHz == 600.0))
        {
            EXPECT_GT (gainDb, 1.0);
        }
    }
}

TEST_F (Boost, SnareAtFullAmountFollowsABandSignalWithAttackAndRelease)
{
    // f = 17 + 30 * 1029 / 100 = 325.7 Hz.
    prepare (3, 30.0f, 100.0f, 48);
    // A reference into the module, so each later read shows the detector as the latest block left
    // it.
    const auto& snare = boost.getSnare();

    juce::AudioBuffer<float> buffer (2, 48);
    buffer.clear();
    runModule (boost, buffer, 48);
    ASSERT_FLOAT_EQ (snare.getThresholdDb(), -25.0f);
    ASSERT_FLOAT_EQ (snare.getRangeDb(), 20.0f);
    ASSERT_FLOAT_EQ (snare.getFrequency(), 325.7f);

    // Input level chosen so that the detection band carries a sine peaking at
    // -15 dBFS: 10 dB over the threshold.
    const double f = 325.7;
    // The detector hears the input through a high-pass at f / b and a low-pass at f * b, so the
    // level it sees is lower than the input level even at f.
    const auto b = QLX::DynamicEQProcessor::bandEdgeRatio (0.8f);
    using C = juce::dsp::IIR::Coefficients<float>;
    const auto bandGain = C::makeHighPass (rate, (float) f / b)->getMagnitudeForFrequency (f, rate)
                          * C::makeLowPass (rate, (float) f * b)->getMagnitudeForFrequency (f, rate);
    // Dividing by the band's own loss at f makes the filtered sine peak at -15 dBFS, which is
    // about 0.178.
    const auto amplitude = (float) (juce::Decibels::decibelsToGain (-15.0) / bandGain);

    auto gainDb = [&]
    { return juce::Decibels::gainToDecibels (snare.getCurrentGain()); };

    const int blocksPerMs = 1; // 48 samples
    auto tone = TestSignals::sine (2, (int) (0.4 * rate), f, rate, amplitude);
    const auto input = tone;
    double atAttackTime = 0.0, atFiveAttackTimes = 0.0;

    for (int ms = 0; ms < 400; ++ms)
    {
        // This buffer refers to tone's memory and copies nothing, so the processed samples end up
        // in tone for the amplitude check further down. The last block starts at 399 * 48 = 19152
        // and ends at 19200.
        juce::AudioBuffer<float> block (tone.getArrayOfWritePointers(), 2, ms * 48 * blocksPerMs, 48);
        runModule (boost, block, 48);

        // ms counts from 0 and is read after the block has run, so 9 means 10 ms have passed and
        // 49 means 50 ms.
        if (ms == 9)
            atAttackTime = gainDb();
        if (ms == 49)
            atFiveAttackTimes = gainDb();
    }

    // The per-sample excess of a sine peaks at 10 dB; with a release ten
    // times slower than the attack the envelope settles just below that.
    const auto settled = gainDb();
    EXPECT_LE (settled, 10.0);
    EXPECT_GT (settled, 8.5);

    // The attack acts only where the sine is above the envelope, so one
    // attack time covers part of the way, five cover nearly all of it.
    EXPECT_GT (atAttackTime, 0.3 * settled);
    EXPECT_LT (atAttackTime, 0.7 * settled);
    EXPECT_GT (atFiveAttackTimes, 0.9 * settled);

    // The in-place design equals JUCE's peak factory for the gain reached.
    juce::dsp::IIR::Coefficients<float> expectedPeak;
    // Assigning the six-value array divides through by a0, which leaves five coefficients to
    // compare.
    expectedPeak = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (rate, (float) f, 0.8f, snare.getCurrentGain());
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (snare.getPeakCoefficients().coefficients[i], expectedPeak.coefficients[i]) << "coefficient " << i;

    // The peak at f lifts the tone by about the same amount.
    const int start = (int) (0.3 * rate), length = (int) (0.1 * rate);
    // The window covers samples 14400 to 19199, the last 0.1 s, when the gain has settled.
    EXPECT_NEAR (20.0 * std::log10 (amplitudeAt (tone, 0, start, length, f, rate) / amplitudeAt (input, 0, start, length, f, rate)),
                 settled, 0.5);

    // Silence: once the band filters have rung out, the excess decays by 1/e
    // every 100 ms.
    juce::AudioBuffer<float> silence (2, 48);
    double at50 = 0.0, at150 = 0.0;

    for (int ms = 1; ms <= 150; ++ms)
    {
        // The module writes its output into the same buffer, so it has to be cleared again before
        // each block.
        silence.clear();
        runModule (boost, silence, 48);

        if (ms == 50)
            at50 = gainDb();
        if (ms == 150)
            at150 = gainDb();
    }

    // The two readings lie 100 ms apart, one release time, so their ratio is about 0.368. It is a
    // ratio of dB values because the decay applies to the excess in dB, not to linear gain.
    EXPECT_NEAR (at150 / at50, std::exp (-1.0), 0.002);
    // After 50 ms about 0.61 of the settled excess should remain; this bound stops the ratio above
    // from passing on two tiny values.
    EXPECT_GT (at50, 0.3 * settled);
}

TEST_F (Boost, ModeOutsideZeroToThreePassesAudioUnchanged)
{
    // Covers both sides of the valid range. Amount is 100 so that a voicing run by mistake would
    // be heard, and the comparison is exact because no filter may touch the samples.
    for (const int mode : { -1, 4, 100 })
    {
        RavlokBoostProcessor b;
        b.setMode (mode);
        b.setFrequencyPercent (40.0f);
        b.setAmount (100.0f);
        b.prepare ({ rate, 256, 2 });

        auto buffer = TestSignals::noise (2, 4096, 0.8f, 3);
        const auto input = buffer;
        runModule (b, buffer, 256);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << "mode " << mode;
            }
        }
    }
}

TEST_F (Boost, SwitchingModeDesignsTheNewVoicingForTheCurrentFrequency)
{
    // Run Kick 1 through a frequency move, then switch to Kick 2: its
    // sections must already sit at the new frequency.
    prepare (0, 0.0f, 100.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    runModule (boost, buffer, 512);
    boost.setFrequencyPercent (10.0f); // 119.9 Hz
    // Four blocks are 2048 samples, far more than the 239-sample ramp, so the frequency rests at
    // 119.9 Hz before the mode changes.
    for (int i = 0; i < 4; ++i)
        runModule (boost, buffer, 512);

    // Modes 0 and 1 share a frequency scale, so this switch starts no ramp. The mode change itself
    // has to bring the new sections to 119.9 Hz, since no frequency change will follow to do it.
    boost.setMode (1);
    const auto gain = measureGainDb (119.9);
    const auto k2High = juce::dsp::IIR::Coefficients<float>::makePeakFilter (rate, 2.0f * 119.9f, 1.01f, juce::Decibels::decibelsToGain (-7.5f));
    EXPECT_NEAR (gain, 9.0 + sectionDb (k2High, 119.9), 0.03);
}

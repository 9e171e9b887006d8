/*
 * Tests the Sizzle module through its three modes: 0 reaches Grit, a wobbling delay, 1 reaches
 * Crush, a sample hold with quantiser, and 2 reaches Exciter, a saturator for the highs. One
 * amount sets the strength of all three. Most tests prepare a fresh instance, run a known signal
 * in blocks and compare the result with a formula or a measured level. Where the delay matters, a
 * second buffer goes through alignDry in step with the wet one, because the dry copy has to be
 * late by the same whole number of samples.
 */
#include "dsp/modules/RavlokSizzleProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace Measure;

namespace
{
void prepareSizzle (RavlokSizzleProcessor& sizzle, double rate, int mode, float amount, int blockSize = 512)
{
    sizzle.setMode (mode);
    sizzle.setAmount (amount);
    sizzle.prepare ({ rate, (juce::uint32) blockSize, 2 });
}

/** Runs the wet path and the dry alignment block by block, as the chain does. */
void processWithDry (RavlokSizzleProcessor& sizzle, juce::AudioBuffer<float>& wet, juce::AudioBuffer<float>& dry, int blockSize)
{
    // The wet buffer's length drives the loop, so dry must be at least as long, and both need two
    // channels. Each block goes through process and then alignDry with the same n, which keeps the
    // two delay positions in step.
    for (int start = 0; start < wet.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, wet.getNumSamples() - start);
        float* w[2] = { wet.getWritePointer (0) + start, wet.getWritePointer (1) + start };
        float* d[2] = { dry.getWritePointer (0) + start, dry.getWritePointer (1) + start };
        sizzle.process (const_cast<const float**> (w), w, n, 2, 2);
        sizzle.alignDry (const_cast<const float**> (d), d, n, 2, 2);
    }
}

/** A rising ramp: linear interpolation reproduces it exactly, so the output
    tells the read delay of every sample. */
juce::AudioBuffer<float> ramp (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);

    // The step of 1/16384 is a power of two, so these values are exact in float and the index can
    // be recovered by multiplying. An output of 878/16384 at sample 1100 was read from index 878,
    // a delay of 222.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, (float) i / 16384.0f);

    return buffer;
}
} // namespace

TEST (Sizzle, AmountLawMatchesItsTable)
{
    struct Case
    {
        float amount;
        double depth;
        int w, factor;
    };

    for (const auto& c : { Case { 0.0f, 0.001, 0, 1 }, Case { 25.0f, 0.009, 34, 3 }, Case { 50.0f, 0.018, 45, 9 },
                           Case { 75.0f, 0.030, 53, 19 }, Case { 100.0f, 0.045, 60, 35 } })
    {
        // The table holds rounded depths, hence the tolerance: full amount gives -27 dB, a gain of
        // 0.0447, which passes against 0.045 with 0.0005 to spare for rounding.
        const auto s = RavlokSizzleProcessor::settingsForAmount (c.amount);
        EXPECT_NEAR (s.depth, c.depth, 0.0005) << "amount " << c.amount;
        EXPECT_EQ (s.crushProportion, c.w) << "amount " << c.amount;
        EXPECT_EQ (s.downsampleFactor, c.factor) << "amount " << c.amount;
        EXPECT_FLOAT_EQ (s.exciterAmount, c.amount / 100.0f);

        // setAmount alone has to hand the settings to all three parts, without a call to prepare.
        // The depth and exciter amount are compared exactly because the parts must hold the very
        // values settingsForAmount returns.
        RavlokSizzleProcessor sizzle;
        sizzle.setAmount (c.amount);
        EXPECT_EQ (sizzle.getGrit().getDepth(), s.depth);
        EXPECT_EQ (sizzle.getCrush().getDownsampleFactor(), s.downsampleFactor);
        EXPECT_EQ (sizzle.getExciter().getAmount(), s.exciterAmount);
        EXPECT_EQ (sizzle.isActiveByAmount(), c.amount > 0.0f);
    }

    // Exact depth at full amount: 60 * 55 / 100 - 60 = -27 dB.
    EXPECT_FLOAT_EQ (RavlokSizzleProcessor::settingsForAmount (100.0f).depth, juce::Decibels::decibelsToGain (-27.0f));
    // 10 % gives w = 23 and a factor of 1: no rate reduction.
    EXPECT_EQ (RavlokSizzleProcessor::settingsForAmount (10.0f).downsampleFactor, 1);
}

TEST (Sizzle, ZeroAmountIsTransparentInEveryMode)
{
    for (const int mode : { 0, 1, 2 })
    {
        RavlokSizzleProcessor sizzle;
        prepareSizzle (sizzle, 44100.0, mode, 60.0f);
        auto warmUp = TestSignals::noise (2, 2048, 0.5f, 5);
        auto warmUpDry = warmUp;
        // The warm-up at 60 % leaves noise in the module's memories. After the drop to zero the
        // next block must already match its input from the first sample, so neither old noise nor
        // Grit's delay may show, in the wet or the dry path.
        processWithDry (sizzle, warmUp, warmUpDry, 256);

        sizzle.setAmount (0.0f);
        auto wet = TestSignals::noise (2, 4096, 0.7f, 9);
        auto dry = wet;
        const auto input = wet;
        processWithDry (sizzle, wet, dry, 256);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                ASSERT_EQ (wet.getSample (c, i), input.getSample (c, i)) << "mode " << mode;
                ASSERT_EQ (dry.getSample (c, i), input.getSample (c, i)) << "mode " << mode;
            }
        }
    }
}

TEST (Sizzle, GritDelaysByWholeSamplesJustOverFiveMilliseconds)
{
    struct Case
    {
        double rate;
        double expectedDelay; // ceil (0.005 * fs) + 1, as the dry copy
    };

    // At 44.1 kHz 0.005 * fs is 220.5, rounded up to 221, plus 1 gives 222. At 48 kHz the product
    // is exactly 240, so the result is 241.
    for (const auto& c : { Case { 44100.0, 222.0 }, Case { 48000.0, 241.0 }, Case { 192000.0, 961.0 } })
    {
        RavlokSizzleProcessor sizzle;
        prepareSizzle (sizzle, c.rate, 0, 1.0f); // smallest wobble
        auto wet = ramp (4096);
        auto dry = wet;
        processWithDry (sizzle, wet, dry, 256);
        EXPECT_EQ (sizzle.getLatencySamples(), (float) c.expectedDelay);

        // Start beyond the longest delay, 961 samples at 192 kHz plus a tolerance of about 3.3.
        // Earlier outputs could still be read from before the ramp began, where the value says
        // nothing about the delay.
        for (int i = 1100; i < 4096; ++i)
        {
            // The ramp value times 16384 is the index that was read, so the difference from i is
            // the delay in samples. The tolerance grows with the rate because the wobble is a span
            // of time: 0.75 samples at 44.1 kHz are about 3.3 at 192 kHz.
            const auto delay = i - wet.getSample (0, i) * 16384.0;
            // The smallest wobble is 0.003 * depth * fs * |noise|, and the band-passed noise can exceed 1.
            ASSERT_NEAR (delay, c.expectedDelay, 0.75 * c.rate / 44100.0) << "sample " << i << " at " << c.rate;
            ASSERT_EQ (wet.getSample (1, i), wet.getSample (0, i)); // one noise value serves both channels
        }
    }
}

TEST (Sizzle, GritKeepsTheTopEndAndMeetsTheDryCopy)
{
    // At a light setting the read position barely moves: the highs must come
    // through at their level, alone and mixed half and half with the dry copy.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        for (const double hz : { 1000.0, 10000.0, 15000.0, 18000.0 })
        {
            RavlokSizzleProcessor sizzle;
            prepareSizzle (sizzle, rate, 0, 1.0f);
            // The first tenth of a second is skipped so that the delay has filled. The 0.4 s that
            // remain hold a whole number of cycles of every tone, from 400 at 1 kHz to 7200 at 18
            // kHz.
            const int length = (int) rate / 2, settle = (int) rate / 10;
            auto wet = TestSignals::sine (2, length, hz, rate, 0.5f);
            auto dry = wet;
            processWithDry (sizzle, wet, dry, 512);

            juce::AudioBuffer<float> mixed (2, length);
            // Summing the two copies exposes a timing error that the level of the wet signal alone
            // would hide. At 18 kHz and 44.1 kHz an offset of one sample would already lower the
            // sum by about 11 dB.
            for (int i = 0; i < length; ++i)
                mixed.setSample (0, i, 0.5f * (wet.getSample (0, i) + dry.getSample (0, i)));

            const auto wetDb = decibels (amplitudeAt (wet, 0, settle, length - settle, hz, rate) / 0.5);
            const auto mixedDb = decibels (amplitudeAt (mixed, 0, settle, length - settle, hz, rate) / 0.5);
            EXPECT_NEAR (wetDb, 0.0, 1.0) << hz << " Hz at " << rate;
            // The mix is measured against the wet level, not against 0 dB, so this line judges the
            // alignment and leaves a loss in the wet path to the line above.
            EXPECT_NEAR (mixedDb, wetDb, 1.0) << hz << " Hz at " << rate;
        }
    }
}

TEST (Sizzle, GritWobblesTheDelayByAtMostItsDepth)
{
    RavlokSizzleProcessor sizzle;
    prepareSizzle (sizzle, 44100.0, 0, 100.0f);
    auto wet = ramp (8192);
    auto dry = wet;
    processWithDry (sizzle, wet, dry, 512);

    double largest = 0.0, sum = 0.0;
    // The delay is 222 samples and the wobble is held below 12, so from sample 300 on every read
    // falls inside the ramp.
    const int first = 300;

    for (int i = first; i < 8192; ++i)
    {
        // Take the nominal delay of 222 off the measured one, which leaves the signed wobble in
        // samples. An output of 775/16384 at sample 1000 means a delay of 225 and a deviation of
        // 3.
        const auto deviation = i - wet.getSample (0, i) * 16384.0 - 222.0;
        largest = juce::jmax (largest, std::abs (deviation));
        sum += deviation;
    }

    // 0.003 * depth * fs is about 5.9 samples per unit of filtered noise.
    EXPECT_GT (largest, 1.0);
    EXPECT_LT (largest, 12.0);
    // The wobble has to swing evenly to both sides. A lasting offset would shift the wet signal
    // against the dry copy, which is always delayed by 222.
    EXPECT_NEAR (sum / (8192 - first), 0.0, 0.25);
}

TEST (Sizzle, GritNoiseDiffersBetweenInstances)
{
    RavlokSizzleProcessor a, b;
    prepareSizzle (a, 44100.0, 0, 100.0f);
    prepareSizzle (b, 44100.0, 0, 100.0f);
    auto wetA = ramp (2048), wetB = ramp (2048);
    runModule (a, wetA, 512);
    runModule (b, wetB, 512);

    int differing = 0;
    // Both instances get the same ramp and settings, so a difference can only come from their
    // noise. The count covers 1748 samples and asks for more than 1000, which leaves room for
    // reads that happen to coincide.
    for (int i = 300; i < 2048; ++i)
        differing += wetA.getSample (0, i) != wetB.getSample (0, i) ? 1 : 0;

    EXPECT_GT (differing, 1000);
}

TEST (Sizzle, GritDryCopyIsDelayedByWholeSamples)
{
    struct Case
    {
        double rate;
        int expectedDelay; // ceil (0.005 * fs) + 1
    };

    for (const auto& c : { Case { 44100.0, 222 }, Case { 48000.0, 241 }, Case { 96000.0, 481 } })
    {
        RavlokSizzleProcessor sizzle;
        prepareSizzle (sizzle, c.rate, 0, 100.0f);
        EXPECT_EQ (sizzle.getGrit().getDryDelaySamples(), c.expectedDelay);

        juce::AudioBuffer<float> wet (2, 1024), dry (2, 1024);
        wet.clear();
        dry.clear();
        // One impulse per channel, with different values so that swapped or shared channel
        // memories would show. At 44.1 kHz it enters in the first block of 100 and leaves at 3 +
        // 222 = 225, in the third, so the delay line has to carry it across calls.
        dry.setSample (0, 3, 1.0f);
        dry.setSample (1, 3, -0.5f);
        processWithDry (sizzle, wet, dry, 100);

        for (int i = 0; i < 1024; ++i)
        {
            ASSERT_EQ (dry.getSample (0, i), i == 3 + c.expectedDelay ? 1.0f : 0.0f) << "sample " << i << " at " << c.rate;
            ASSERT_EQ (dry.getSample (1, i), i == 3 + c.expectedDelay ? -0.5f : 0.0f) << "sample " << i << " at " << c.rate;
        }
    }
}

TEST (Sizzle, ModeChangeSwitchingAndResetClearGritsMemories)
{
    enum class Trigger
    {
        sameMode,
        switchOn,
        switchOff,
        reset
    };

    for (const auto trigger : { Trigger::sameMode, Trigger::switchOn, Trigger::switchOff, Trigger::reset })
    {
        RavlokSizzleProcessor sizzle;
        prepareSizzle (sizzle, 44100.0, 0, 50.0f);
        auto wet = TestSignals::noise (2, 1024, 0.5f);
        auto dry = wet;
        processWithDry (sizzle, wet, dry, 256); // both rings now hold noise

        switch (trigger)
        {
            case Trigger::sameMode:
                // Mode 0 is already selected; setting it again must still clear the memories, so
                // setMode may not return early when the value is unchanged.
                sizzle.setMode (0);
                break;
            case Trigger::switchOn:
                // No setActive (false) comes first here: switching on clears by itself, whatever
                // the state was before.
                sizzle.setActive (true);
                break;
            case Trigger::switchOff:
                sizzle.setActive (false);
                sizzle.setActive (true);
                break;
            case Trigger::reset:
                sizzle.reset();
                break;
        }

        // 200 samples are fewer than the 222 of delay. If a ring kept its content, this whole
        // block would be old noise, so exact silence shows that both the wet and the dry ring were
        // emptied.
        juce::AudioBuffer<float> silentWet (2, 200), silentDry (2, 200);
        silentWet.clear();
        silentDry.clear();
        processWithDry (sizzle, silentWet, silentDry, 200);

        EXPECT_EQ (silentWet.getMagnitude (0, 200), 0.0f) << "trigger " << (int) trigger;
        EXPECT_EQ (silentDry.getMagnitude (0, 200), 0.0f) << "trigger " << (int) trigger;
    }

    // Without a trigger the delayed noise comes out.
    RavlokSizzleProcessor sizzle;
    // This control run repeats the steps with no trigger. It guards the loop above against passing
    // for the wrong reason, such as a module that puts out silence anyway.
    prepareSizzle (sizzle, 44100.0, 0, 50.0f);
    auto wet = TestSignals::noise (2, 1024, 0.5f);
    auto dry = wet;
    processWithDry (sizzle, wet, dry, 256);
    juce::AudioBuffer<float> silentWet (2, 200), silentDry (2, 200);
    silentWet.clear();
    silentDry.clear();
    processWithDry (sizzle, silentWet, silentDry, 200);
    EXPECT_GT (silentWet.getMagnitude (0, 200), 0.1f);
    EXPECT_GT (silentDry.getMagnitude (0, 200), 0.1f);
}

TEST (Sizzle, CrushHoldsEachGroupsFirstSampleAcrossBlockBoundaries)
{
    struct Case
    {
        float amount;
        int factor;
    };

    // fmod keeps the sign of x, so the quantiser rounds towards zero. 1.0e-6 is about 4294.97
    // steps of 2^-32 and comes down to 4294, while a float of 2^-8 or more is already a whole
    // number of steps and passes unchanged.
    const auto step = std::exp2 (-32.0f);
    auto quantise = [step] (float x)
    { return x - std::fmod (x, step); };

    // Blocks of 100 do not divide into groups of 9 or 35: the hold has to run
    // on from one block into the next.
    for (const auto& c : { Case { 50.0f, 9 }, Case { 100.0f, 35 }, Case { 10.0f, 1 } })
    {
        RavlokSizzleProcessor sizzle;
        prepareSizzle (sizzle, 48000.0, 1, c.amount);
        ASSERT_EQ (sizzle.getCrush().getDownsampleFactor(), c.factor);

        auto wet = TestSignals::noise (2, 1000, 0.9f, 11);
        // Sample 5 starts a group only when the factor is 1; with 9 or 35 the value held from
        // sample 0 replaces it. The 10 % case is therefore the one that tests this value.
        wet.setSample (0, 5, 1.0e-6f); // small enough for the quantiser to matter
        const auto input = wet;
        auto dry = wet;
        processWithDry (sizzle, wet, dry, 100);

        for (int c2 = 0; c2 < 2; ++c2)
        {
            for (int i = 0; i < 1000; ++i)
            {
                // With a factor of 9, sample 100 belongs to the group that began at 99. It opens
                // the second block but repeats the last sample of the first, so the held value and
                // the group counter must outlive the call.
                const auto groupStart = i - i % c.factor;
                ASSERT_EQ (wet.getSample (c2, i), quantise (input.getSample (c2, groupStart))) << "sample " << i << " amount " << c.amount;
                ASSERT_EQ (dry.getSample (c2, i), input.getSample (c2, i)); // no delay, nothing to align
            }
        }
    }
}

TEST (Sizzle, CrushOutputDoesNotDependOnTheBlockSize)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto input = TestSignals::noise (2, 20000, 0.5f, 5);
        juce::AudioBuffer<float> reference;

        // 4096 comes first because the first result becomes the reference, and it is also the
        // block size given to prepare. At 48 kHz the groups are 9 samples long, so blocks of 1 and
        // 7 cut through every one of them.
        for (const int block : { 4096, 1, 7, 64, 512 })
        {
            RavlokSizzleProcessor sizzle;
            prepareSizzle (sizzle, rate, 1, 50.0f, 4096);
            auto wet = input;
            runModule (sizzle, wet, block);

            if (reference.getNumSamples() == 0)
                reference = wet;
            else
                ASSERT_EQ (relativeDifferenceDb (wet, reference), -std::numeric_limits<double>::infinity()) << rate << " Hz, block " << block;
        }
    }
}

TEST (Sizzle, CrushSoundsTheSameAtEveryRate)
{
    // Sixty tones spread from 50 Hz to 16 kHz, the same at every rate: a
    // band-limited stand-in for a drum bus that fills every octave. The
    // crushed spectrum, octave by octave, must not follow the host rate.
    const double bandEdgesHz[] = { 125.0, 250.0, 500.0, 1000.0, 2000.0, 4000.0, 8000.0, 16000.0 };
    constexpr int bands = (int) std::size (bandEdgesHz) - 1;
    constexpr int tones = 60;

    auto octaveLevels = [&] (double rate)
    {
        // Rounding up keeps at least 0.7 s at each rate: 33600 samples at 48 kHz become 65536, and
        // 30870 at 44.1 kHz become 32768.
        const auto length = juce::nextPowerOfTwo ((int) (0.7 * rate));
        const int settle = 4096;
        juce::AudioBuffer<float> buffer (2, settle + length);
        buffer.clear();

        for (int t = 0; t < tones; ++t)
        {
            // Equal ratios, not equal steps: t = 0 gives 50 Hz, t = 59 gives 16 kHz, and each tone
            // lies about 10 % above the one before. That puts about seven tones in each octave.
            const auto hz = 50.0 * std::pow (16000.0 / 50.0, t / (tones - 1.0));
            const auto phase = 2.399963 * t; // the golden angle keeps the sum from peaking

            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int c = 0; c < 2; ++c)
                    buffer.addSample (c, i, 0.02f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate + phase));
        }

        RavlokSizzleProcessor sizzle;
        prepareSizzle (sizzle, rate, 1, 50.0f);
        runModule (sizzle, buffer, 512);
        // The first 4096 samples are left out of the measurement; the buffer was made longer by
        // that amount, so length samples remain.
        return bandPowersDb (buffer.getReadPointer (0) + settle, length, rate, bandEdgesHz, bands);
    };

    const auto at48k = octaveLevels (48000.0);

    for (const double rate : { 44100.0, 88200.0, 96000.0, 192000.0 })
    {
        const auto levels = octaveLevels (rate);

        for (int b = 0; b < bands; ++b)
            EXPECT_NEAR (levels[(size_t) b], at48k[(size_t) b], 1.0) << rate << " Hz, octave from " << bandEdgesHz[b] << " Hz";
    }
}

TEST (Sizzle, ExciterSaturatesHighsAndLeavesLowsAlone)
{
    constexpr double rate = 48000.0;
    const int length = 9600, settle = 4800;

    auto run = [&] (double hz)
    {
        RavlokSizzleProcessor sizzle;
        prepareSizzle (sizzle, rate, 2, 100.0f);
        auto buffer = TestSignals::sine (2, length, hz, rate, 0.5f);
        runModule (sizzle, buffer, 512);
        return buffer;
    };

    // Oracle: the same classic low-pass, then low + (1 + t) h / (1 + t |h|) with t = 2.
    for (const double hz : { 100.0, 5000.0 })
    {
        const auto input = TestSignals::sine (2, length, hz, rate, 0.5f);
        const auto output = run (hz);
        juce::IIRFilter lowPass;
        lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (rate, 1000.0, (double) 0.707f));
        juce::AudioBuffer<float> low (input);
        // The filter keeps its state between calls, so the slices have to follow each other in
        // order. 9600 samples make 18 blocks of 512 and a last one of 384.
        lowPass.processSamples (low.getWritePointer (0), 512); // same block split as the module
        for (int start = 512; start < length; start += 512)
            lowPass.processSamples (low.getWritePointer (0) + start, juce::jmin (512, length - start));

        for (int i = 0; i < length; ++i)
        {
            const auto l = low.getSample (0, i);
            const auto h = input.getSample (0, i) - l;
            // The curve lifts quiet highs by almost 3 and loud ones by less: h = 0.5 becomes 1.5 /
            // 2 = 0.75, a gain of 1.5. The low part l is added back unshaped.
            ASSERT_NEAR (output.getSample (0, i), l + 3.0f * h / (1.0f + 2.0f * std::abs (h)), 1.0e-6f) << hz << " Hz, sample " << i;
        }
    }

    auto levels = [&] (double hz)
    {
        const auto out = run (hz);
        // The gain is taken against the input sine measured over the same window, so an error in
        // the measurement itself largely cancels out.
        const auto in = amplitudeAt (TestSignals::sine (2, length, hz, rate, 0.5f), 0, settle, length - settle, hz, rate);
        const auto fundamental = amplitudeAt (out, 0, settle, length - settle, hz, rate);
        // The curve is symmetric about zero, so a shaped sine gains odd harmonics and the third is
        // the first of them. For 5 kHz it lies at 15 kHz, still below half the 48 kHz rate.
        const auto third = amplitudeAt (out, 0, settle, length - settle, 3.0 * hz, rate);
        return std::make_pair (20.0 * std::log10 (fundamental / in), 20.0 * std::log10 (third / fundamental));
    };

    // 100 Hz: only the low-pass's small phase residue reaches the curve.
    const auto [lowGainDb, lowThirdDb] = levels (100.0);
    EXPECT_LT (std::abs (lowGainDb), 1.0);
    EXPECT_LT (lowThirdDb, -36.0);

    // 5 kHz: nearly all of it is shaped (small-signal gain 1 + t = 3).
    const auto [highGainDb, highThirdDb] = levels (5000.0);
    EXPECT_GT (highGainDb, 2.0);
    EXPECT_GT (highThirdDb, -25.0);
}

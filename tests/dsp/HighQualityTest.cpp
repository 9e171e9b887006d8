// The high-quality mode of Heat and Clip: aliasing, the ceiling, the dry
// copy's alignment, the delay, and switching while audio plays.

#include "dsp/modules/RavlokProcessor.h"
#include "support/AllocationCounter.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A tone of a whole number of cycles in the analysis span, so that every
// harmonic and every alias falls on a bin: 7 kHz exactly (7168 cycles in
// 49152 samples). At 48 kHz every alias of a 12 kHz tone lands on one of its
// harmonics, so the high tone is measured at 44.1 kHz, on the bin nearest
// 12 kHz (12000.1 Hz).
struct Tone
{
    const char* name;
    double sampleRate;
    int analysisLength, bin;
    double limitDb;

    double frequencyHz() const { return bin * sampleRate / analysisLength; }

    static constexpr int settleLength = 16384;
};

const Tone tones[] = {
    { "7 kHz at 48 kHz", 48000.0, 49152, 7168, -90.0 },
    { "12 kHz at 44.1 kHz", 44100.0, 65536, 17833, -80.0 },
    // Tones that do not repeat at the sample rate, each a few hundredths of a
    // hertz below a simple fraction of it plus a hertz or so, where the
    // sampled wave drifts slowly against the rate: 1000.98, 4000.98, 6000.98,
    // 8002.93 (its third harmonic lands just above Nyquist) and 12001.95 Hz.
    { "1001 Hz at 48 kHz", 48000.0, 49152, 1025, -85.0 },
    { "4001 Hz at 48 kHz", 48000.0, 49152, 4097, -85.0 },
    { "6001 Hz at 48 kHz", 48000.0, 49152, 6145, -85.0 },
    { "8003 Hz at 48 kHz", 48000.0, 49152, 8195, -85.0 },
    { "12002 Hz at 48 kHz", 48000.0, 49152, 12290, -85.0 },
    // Bass tones (100.59, 250.98 and 500.98 Hz), whose clipped edges come
    // further apart than Clip's guard looks ahead: a guard that let its gain
    // recover between them would move it with the sampling phase of each
    // edge, at -80 dBc for 500 Hz.
    { "101 Hz at 48 kHz", 48000.0, 49152, 103, -85.0 },
    { "251 Hz at 48 kHz", 48000.0, 49152, 257, -85.0 },
    { "501 Hz at 48 kHz", 48000.0, 49152, 513, -85.0 },
};

struct ModeCase
{
    const char* name;
    bool clip;
    int mode;
};

const ModeCase modes[] = {
    { "Heat Blaze", false, RavlokHeatProcessor::blaze },
    { "Heat Flame", false, RavlokHeatProcessor::flame },
    { "Heat Pyro", false, RavlokHeatProcessor::pyro },
    { "Heat Demon", false, RavlokHeatProcessor::demon },
    { "Clip Soft", true, QLX::ClassicClipProcessor::soft },
    { "Clip Hard", true, QLX::ClassicClipProcessor::hard },
};

/** Runs signal through Heat or Clip at 100 %, alone, in 512-sample blocks. */
void runAtFull (const ModeCase& m, juce::AudioBuffer<float>& signal, double sampleRate, bool highQuality)
{
    const auto run = [&] (auto& module)
    {
        module.setMode (m.mode);
        module.setAmount (100.0f);
        module.setHighQuality (highQuality);
        Measure::prepare (module, sampleRate, 512);
        Measure::runModule (module, signal, 512);
    };

    if (m.clip)
    {
        RavlokClipProcessor clip;
        run (clip);
    }
    else
    {
        RavlokHeatProcessor heat;
        run (heat);
    }
}

/** A 0.5 sine through Heat or Clip at 100 %, alone, returns its aliases in dB. */
double aliasesOf (const ModeCase& m, const Tone& tone, bool highQuality)
{
    auto signal = TestSignals::sine (2, Tone::settleLength + tone.analysisLength, tone.frequencyHz(), tone.sampleRate, 0.5f);
    runAtFull (m, signal, tone.sampleRate, highQuality);

    return Measure::nonHarmonicDb (signal.getReadPointer (0, Tone::settleLength), tone.analysisLength, tone.bin);
}

/** A logarithmic sweep of 1 to 20 kHz at -6 dBFS over eight seconds through
    Heat or Clip at 100 %, alone; returns the worst frame's energy off the
    harmonics, in dB relative to the fundamental. Frames are 2048 samples
    with a four-term Blackman-Harris window (sidelobes under -92 dB); around
    each harmonic the band it sweeps through in the frame is left out, plus
    the window's main lobe. */
double worstSweepFrameDb (const ModeCase& m, bool highQuality, double& worstFrequencyHz)
{
    const double rate = 48000.0, seconds = 8.0, lowHz = 1000.0, highHz = 20000.0;
    const int length = (int) (rate * seconds);
    const auto growth = std::log (highHz / lowHz) / seconds;
    const auto twoPi = 2.0 * juce::MathConstants<double>::pi;
    juce::AudioBuffer<float> signal (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / rate;
        const auto value = (float) (0.5 * std::sin (twoPi * lowHz * (std::exp (growth * t) - 1.0) / growth));
        signal.setSample (0, i, value);
        signal.setSample (1, i, value);
    }

    runAtFull (m, signal, rate, highQuality);

    // The module's delay shifts which frequency a frame holds by far less
    // than the bands left out, so it is not compensated.
    const int frame = 2048, half = frame / 2;
    const auto binHz = rate / frame;
    auto worst = -400.0;

    for (int start = (int) (0.1 * rate); start + frame <= length; start += frame)
    {
        const auto fromHz = lowHz * std::exp (growth * start / rate);
        const auto toHz = lowHz * std::exp (growth * (start + frame) / rate);

        std::vector<std::complex<double>> windowed ((size_t) frame);

        for (int i = 0; i < frame; ++i)
        {
            const auto phase = twoPi * i / frame;
            const auto w = 0.35875 - 0.48829 * std::cos (phase) + 0.14128 * std::cos (2.0 * phase) - 0.01168 * std::cos (3.0 * phase);
            windowed[(size_t) i] = w * signal.getSample (0, start + i);
        }

        const auto spectrum = Measure::spectrumOf (std::move (windowed));
        std::vector<int> harmonicOf ((size_t) half + 1, -1);

        for (int bin = 0; bin <= 5; ++bin)
            harmonicOf[(size_t) bin] = 0;

        for (int k = 1; k * fromHz < rate / 2; ++k)
        {
            const auto first = (int) std::floor (k * fromHz / binHz) - 5;
            const auto last = (int) std::ceil (k * toHz / binHz) + 5;

            for (int bin = std::max (0, first); bin <= std::min (half, last); ++bin)
                harmonicOf[(size_t) bin] = k;
        }

        const auto db = Measure::offHarmonicDb (spectrum, harmonicOf);

        if (db > worst)
        {
            worst = db;
            worstFrequencyHz = 0.5 * (fromHz + toHz);
        }
    }

    return worst;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int from, int to)
{
    auto largest = 0.0f;

    for (int i = from + 1; i < to; ++i)
        largest = juce::jmax (largest, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));

    return largest;
}

/** Runs the chain in place, in blocks, the processor's way. */
void runChain (RavlokProcessor& chain, juce::AudioBuffer<float>& buffer, int blockSize)
{
    Measure::runModule (chain, buffer, blockSize);
}
} // namespace

TEST (HighQuality, AliasesOfEveryHeatAndClipModeStayBelowTheLimit)
{
    for (const auto& tone : tones)
    {
        for (const auto& m : modes)
        {
            SCOPED_TRACE (juce::String (m.name) + ", " + tone.name);
            const auto standard = aliasesOf (m, tone, false);
            const auto high = aliasesOf (m, tone, true);
            std::printf ("[ aliases  ] %-10s %-19s standard %7.1f dB, high quality %7.1f dB\n", m.name, tone.name, standard, high);

            EXPECT_LE (high, tone.limitDb);
        }
    }
}

TEST (HighQuality, SweepStaysCleanInEveryFrame)
{
    for (const auto& m : modes)
    {
        SCOPED_TRACE (m.name);
        double standardHz = 0.0, highHz = 0.0;
        const auto standard = worstSweepFrameDb (m, false, standardHz);
        const auto high = worstSweepFrameDb (m, true, highHz);
        std::printf ("[ sweep    ] %-10s worst frame: standard %7.1f dB (%5.0f Hz), high quality %7.1f dB (%5.0f Hz)\n", m.name, standard,
                     standardHz, high, highHz);
        EXPECT_LE (high, -80.0);
    }
}

TEST (HighQuality, ClipHoldsTheCeilingOnEveryDeliveredSample)
{
    const auto rate = 48000.0;
    const int length = 48000;
    const std::vector<juce::AudioBuffer<float>> inputs {
        TestSignals::sine (2, length, 100.0, rate, 1.0f),
        TestSignals::sine (2, length, 7000.0, rate, 0.5f),
        TestSignals::sine (2, length, 15000.0, rate, 1.0f),
        TestSignals::noise (2, length, 1.0f),
    };

    for (const auto mode : { QLX::ClassicClipProcessor::soft, QLX::ClassicClipProcessor::hard })
    {
        for (const auto& input : inputs)
        {
            RavlokClipProcessor clip;
            clip.setMode (mode);
            clip.setAmount (100.0f);
            clip.setHighQuality (true);
            Measure::prepare (clip, rate, 512);

            auto out = input;
            Measure::runModule (clip, out, 512);

            for (int c = 0; c < 2; ++c)
                EXPECT_LE (Measure::peak (out, c), 0.99f) << "mode " << mode;
        }
    }
}

TEST (HighQuality, ClipKeepsASteadyToneSteadyAtEveryFrequency)
{
    // Near a simple fraction of the rate the samples of a clipped tone fall
    // on its crests in a slowly turning pattern. The guard that keeps the
    // ceiling must not follow that pattern: a steady tone leaves at a steady
    // level (10 ms RMS within 0.05 dB after the first 100 ms), every sample
    // under the ceiling, at -6 and +6 dBFS. A harmonic that lands just
    // above Nyquist (the third of 8 kHz) must not come back a few hertz
    // below it and beat against the harmonics there.
    const double rate = 48000.0;
    const double largestSwingDb = 0.05;
    const double tonesHz[] = { 20.0, 101.0, 1001.0, 3999.0, 4001.0, 5999.0, 6001.0, 7919.0, 8003.0, 11999.0, 12002.0, 15997.0, 19997.0 };

    for (const auto mode : { QLX::ClassicClipProcessor::soft, QLX::ClassicClipProcessor::hard })
    {
        for (const auto frequencyHz : tonesHz)
        {
            for (const auto amplitude : { 0.5f, 2.0f })
            {
                RavlokClipProcessor clip;
                clip.setMode (mode);
                clip.setAmount (100.0f);
                clip.setHighQuality (true);
                Measure::prepare (clip, rate, 512);

                const int length = (int) rate;
                auto out = TestSignals::sine (2, length, frequencyHz, rate, amplitude);
                Measure::runModule (clip, out, 512);

                // Frames of whole cycles, at least 10 ms long.
                const auto cycles = std::ceil (0.01 * frequencyHz);
                const auto frame = (int) std::lround (cycles * rate / frequencyHz);
                double lowest = 1.0e9, highest = -1.0e9;

                for (int start = (int) (0.1 * rate); start + frame <= length; start += frame / 2)
                {
                    const auto level = Measure::decibels (TestSignals::rms (out.getReadPointer (0, start), frame));
                    lowest = std::min (lowest, level);
                    highest = std::max (highest, level);
                }

                EXPECT_LE (highest - lowest, largestSwingDb)
                    << (mode == QLX::ClassicClipProcessor::soft ? "Soft, " : "Hard, ") << frequencyHz
                    << " Hz at amplitude " << amplitude << ": 10 ms level swing";
                EXPECT_LE (Measure::peak (out, 0), 0.99f);
            }
        }
    }
}

TEST (HighQuality, SubBassIntoClipIsHeldByTheGuardNotTheClamp)
{
    // Deep, loud bass keeps the needed gain rising for longer than the
    // guard's hold. Its running minimum must still hold the gain the peak
    // needed; if it lost track, the clamp behind it would flatten whole runs
    // of samples onto the ceiling, and the ceiling alone would not show it.
    // Soft's rounded top is not flat, so a run of samples exactly on the
    // ceiling is the clamp's work (Hard's flat top may rightly sit there).
    const struct
    {
        double frequencyHz, rate;
    } cases[] = { { 15.0, 48000.0 }, { 20.0, 48000.0 }, { 15.0, 44100.0 }, { 20.0, 96000.0 } };

    for (const auto& tone : cases)
    {
        RavlokClipProcessor clip;
        clip.setMode (QLX::ClassicClipProcessor::soft);
        clip.setAmount (100.0f);
        clip.setHighQuality (true);
        Measure::prepare (clip, tone.rate, 512);

        auto out = TestSignals::sine (2, (int) tone.rate, tone.frequencyHz, tone.rate, 10.0f);
        Measure::runModule (clip, out, 512);

        int longestRun = 0, run = 0;
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            run = std::abs (out.getSample (0, i)) == 0.99f ? run + 1 : 0;
            longestRun = std::max (longestRun, run);
        }

        EXPECT_LE (Measure::peak (out, 0), 0.99f);
        EXPECT_LE (longestRun, 2) << tone.frequencyHz << " Hz at " << tone.rate
                                  << " Hz: samples in a row held on the ceiling";
    }
}

TEST (HighQuality, DryCopyGetsExactlyTheWetPathsDelayAndFiltering)
{
    // With nothing to shape (Blaze at 0 %, a Clip mode that only drives at
    // 0 dB, well under the ceiling), the wet path and the dry copy must come
    // out identical, sample for sample.
    const auto rate = 44100.0;
    const auto input = TestSignals::noise (2, 20000, 0.4f);

    RavlokHeatProcessor heat;
    heat.setAmount (0.0f);
    heat.setHighQuality (true);
    RavlokClipProcessor clip;
    clip.setMode (7);
    clip.setHighQuality (true);

    for (juce::QLXProcessorBase* module : { static_cast<juce::QLXProcessorBase*> (&heat), static_cast<juce::QLXProcessorBase*> (&clip) })
    {
        Measure::prepare (*module, rate, 256);
        auto wet = input, dry = input;

        for (int start = 0; start < input.getNumSamples(); start += 256)
        {
            const auto n = juce::jmin (256, input.getNumSamples() - start);
            float* w[2] = { wet.getWritePointer (0, start), wet.getWritePointer (1, start) };
            float* d[2] = { dry.getWritePointer (0, start), dry.getWritePointer (1, start) };
            module->processAndAlignDry (const_cast<const float**> (w), w, d, n, 2);
        }

        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (std::memcmp (wet.getReadPointer (c), dry.getReadPointer (c), sizeof (float) * (size_t) input.getNumSamples()), 0);
    }
}

TEST (HighQuality, ChainDelayIsTheLatencyItReports)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        RavlokProcessor chain;
        chain.filter.setActive (false);
        chain.eq.setActive (false);
        chain.heat.setActive (true);
        chain.clip.setActive (true);
        chain.setHeatAmount (20.0f);
        chain.setClipAmount (20.0f);

        const auto standardLatency = chain.getLatencySamples();
        chain.setHighQuality (true);
        chain.prepare ({ rate, 512, 2 });
        const auto withGuard = chain.getLatencySamples();
        EXPECT_GT (withGuard, standardLatency);
        EXPECT_LE (withGuard, chain.getMaximumLatencySamples());

        // An impulse in the low band comes out where the latency says (the
        // half-band filters are not linear-phase: their impulse peaks a
        // little after their low-frequency delay).
        auto signal = TestSignals::noise (2, (int) rate, 0.1f);
        const auto input = signal;
        runChain (chain, signal, 512);

        double best = -1.0;
        int bestLag = 0;

        for (int lag = 0; lag < withGuard + 20; ++lag)
        {
            double sum = 0.0;

            for (int i = 1000; i < input.getNumSamples() - 200; ++i)
                sum += (double) input.getSample (0, i) * signal.getSample (0, i + lag);

            if (sum > best)
                best = sum, bestLag = lag;
        }

        EXPECT_NEAR (bestLag, withGuard, 1) << rate << " Hz";
    }
}

TEST (HighQuality, SwitchingWhilePlayingCrossfadesAndAllocatesNothing)
{
    const auto rate = 48000.0;
    RavlokProcessor chain;
    chain.heat.setActive (true);
    chain.clip.setActive (true);
    chain.setHeatAmount (40.0f);
    chain.setClipAmount (40.0f);
    chain.prepare ({ rate, 256, 2 });

    auto signal = TestSignals::sine (2, 96000, 500.0, rate, 0.3f);
    const auto switchOn = 24000, switchOff = 60000;
    std::size_t allocations = 0;

    {
        juce::ScopedNoDenormals noDenormals;

        for (int start = 0; start < signal.getNumSamples(); start += 256)
        {
            if (start == switchOn || start == switchOff)
                chain.setHighQuality (start == switchOn);

            float* channels[2] = { signal.getWritePointer (0, start), signal.getWritePointer (1, start) };
            ScopedAllocationCount count;
            chain.process (const_cast<const float**> (channels), channels, 256, 2, 2);
            allocations += count.count();
        }
    }

    EXPECT_EQ (allocations, 0u);

    // The paths' delays differ by dozens of samples; the crossfade blends the
    // two without a step larger than the tone's own.
    const auto steady = juce::jmax (largestStep (signal, 0, 12000, switchOn - 100), largestStep (signal, 0, 40000, switchOff - 100));

    for (const auto at : { switchOn, switchOff })
        EXPECT_LT (largestStep (signal, 0, at - 100, at + 2000), 1.2f * steady) << "switch at " << at;
}

TEST (HighQuality, EveryRateKeepsTheLevelLawAndTheCeiling)
{
    // At every rate a host may run, each curve in high quality gives the
    // standard mode's level (the curves and their laws are the same; only the
    // aliasing goes), stays finite, and Clip stays under its ceiling.
    for (const auto rate : { 16000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto input = TestSignals::sine (2, (int) (0.25 * rate), 200.0, rate, 0.5f);

        for (const auto& m : modes)
        {
            SCOPED_TRACE (juce::String (m.name) + " at " + juce::String (rate) + " Hz");
            double rmsOf[2] = {};

            for (const auto highQuality : { false, true })
            {
                RavlokProcessor chain;

                // Only the module under test runs.
                for (auto* module : std::initializer_list<juce::QLXProcessorBase*> { &chain.filter, &chain.eq, &chain.punch, &chain.boost,
                                                                                     &chain.body, &chain.heat, &chain.sizzle, &chain.width,
                                                                                     &chain.clip })
                    module->setActive (false);

                (m.clip ? static_cast<juce::QLXProcessorBase&> (chain.clip) : chain.heat).setActive (true);
                chain.heat.setMode (m.mode);
                chain.clip.setMode (m.mode);
                chain.setHeatAmount (100.0f);
                chain.setClipAmount (100.0f);
                chain.setHighQuality (highQuality);
                chain.prepare ({ rate, 512, 2 });

                auto out = input;
                runChain (chain, out, 512);

                for (int i = 0; i < out.getNumSamples(); ++i)
                    ASSERT_TRUE (std::isfinite (out.getSample (0, i)));

                if (m.clip)
                {
                    EXPECT_LE (Measure::peak (out, 0), 0.99f);
                }

                const auto settled = out.getNumSamples() / 2;
                rmsOf[highQuality ? 1 : 0] = TestSignals::rms (out.getReadPointer (0, settled), out.getNumSamples() - settled);
            }

            // Where the hard clip's band-limited corners overshoot the
            // ceiling, the standard mode clamps them and the high-quality one
            // lowers the gain instead: about a tenth of a dB at low rates.
            EXPECT_NEAR (TestSignals::gainDb (rmsOf[1], rmsOf[0]), 0.0, 0.25);
        }
    }
}

TEST (HighQuality, FlameInLanesFollowsTheOneSampleCurve)
{
    // Every exponent from tiny to far beyond saturation, both signs, at the
    // drives Heat uses, through the block (lanes and tail) and one by one.
    std::vector<float> inputs { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, 1.0e30f, -1.0e30f };

    for (auto x = 1.0e-7f; x < 200.0f; x *= 1.0007f)
    {
        inputs.push_back (x);
        inputs.push_back (-x);
    }

    using Lanes = juce::QLXTanh::Lanes;

    for (const auto lanes : { Lanes::widest, Lanes::plain })
    {
        for (const auto gain : { 1.0f, 3.1622777f })
        {
            auto block = inputs;
            RavlokHeatProcessor::flameBlock (block.data(), (int) block.size(), gain, lanes);
            auto worst = 0.0f;

            for (size_t i = 0; i < inputs.size(); ++i)
            {
                const auto expected = RavlokHeatProcessor::flameCurve (inputs[i], gain);
                ASSERT_TRUE (std::isfinite (block[i])) << inputs[i];
                EXPECT_EQ (std::signbit (block[i]) && block[i] != 0.0f, std::signbit (expected) && expected != 0.0f) << inputs[i];
                worst = juce::jmax (worst, std::abs (block[i] - expected));
            }

            // Two units in the last place of a value near 1.
            EXPECT_LE (worst, 2.0f * std::numeric_limits<float>::epsilon())
                << "gain " << gain << (lanes == Lanes::widest ? ", widest lanes" : ", plain lanes");
        }
    }
}

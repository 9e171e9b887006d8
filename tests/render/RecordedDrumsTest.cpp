// The recorded drum loop the loudness tests play, and the resampler that
// takes its recordings to every rate: the loop has to be one sound at every
// rate, or a difference between rates would be the loop's, not the plug-in's.

#include "support/RecordedDrums.h"
#include "LoudnessMeter.h"
#include "support/BandLimitedResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
std::vector<float> sineAt (double frequencyHz, double sampleRate, int numSamples, double phase)
{
    std::vector<float> samples ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        samples[(size_t) i] = (float) (0.9 * std::sin (juce::MathConstants<double>::twoPi * frequencyHz * i / sampleRate + phase));
    return samples;
}

double peakOf (const juce::AudioBuffer<float>& buffer)
{
    double peak = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = juce::jmax (peak, (double) buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    return peak;
}
} // namespace

TEST (BandLimitedResampler, ATonePlayedAtAnotherRateIsTheSameTone)
{
    // A tone below the source's Nyquist frequency comes out as the tone the
    // target rate would have recorded; a tone above the target's is gone.
    const struct
    {
        double from, to, frequencyHz;
        bool passes;
        double limitDb;
    } cases[] = {
        { 44100.0, 48000.0, 1000.0, true, -120.0 },
        { 44100.0, 48000.0, 10000.0, true, -120.0 },
        // Near the top of the pass band, where the kernel's ripple is largest.
        { 44100.0, 48000.0, 19000.0, true, -115.0 },
        { 44100.0, 96000.0, 19000.0, true, -115.0 },
        { 44100.0, 192000.0, 15000.0, true, -125.0 },
        { 44100.0, 192000.0, 60.0, true, -125.0 },
        { 48000.0, 44100.0, 1000.0, true, -115.0 },
        { 44100.0, 32000.0, 5000.0, true, -125.0 },
        // Above the target's Nyquist frequency: nothing may fold back.
        { 44100.0, 32000.0, 17000.0, false, -115.0 },
        { 44100.0, 32000.0, 20000.0, false, -125.0 },
    };

    const auto phase = 0.7;

    for (const auto& c : cases)
    {
        const auto source = sineAt (c.frequencyHz, c.from, (int) c.from, phase);
        const BandLimitedResampler resampler (c.from, c.to);
        const auto output = resampler.process (source.data(), (int) source.size());
        ASSERT_EQ ((int) output.size(), (int) c.to) << c.from << " to " << c.to;

        // Away from the ends, where the kernel runs off the recording.
        const auto margin = (int) (0.01 * c.to);
        const auto expected = c.passes ? sineAt (c.frequencyHz, c.to, (int) c.to, phase) : std::vector<float> (output.size(), 0.0f);
        double worst = 0.0;

        for (int i = margin; i < (int) output.size() - margin; ++i)
            worst = juce::jmax (worst, (double) std::abs (output[(size_t) i] - expected[(size_t) i]));

        const auto worstDb = 20.0 * std::log10 (juce::jmax (worst, 1.0e-12) / 0.9);
        EXPECT_LT (worstDb, c.limitDb) << c.frequencyHz << " Hz from " << c.from << " to " << c.to << " Hz";
    }
}

TEST (BandLimitedResampler, TheSameRateIsTheSameSamples)
{
    const auto source = sineAt (21000.0, 44100.0, 4410, 0.3);
    const auto output = BandLimitedResampler (44100.0, 44100.0).process (source.data(), (int) source.size());
    ASSERT_EQ (output.size(), source.size());
    EXPECT_EQ (output, source);
}

TEST (RecordedDrums, TheLoopIsEquallyLoudAtEveryRate)
{
    if (const auto why = RecordedDrums::whyUnavailable(); why.isNotEmpty())
        GTEST_SKIP() << why;

    std::printf ("recorded drum loop, %.0f s:\n%10s %12s %14s %16s\n", RecordedDrums::loopSeconds, "rate", "peak dBFS",
                 "true peak dBTP", "integrated LUFS");

    double lowest = 0.0, highest = -100.0;

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto loop = RecordedDrums::render (rate);
        ASSERT_EQ (loop.getNumChannels(), 2) << rate;
        ASSERT_EQ (loop.getNumSamples(), (int) std::lround (RecordedDrums::loopSeconds * rate)) << rate;

        LoudnessMeter::Figures figures;
        ASSERT_TRUE (LoudnessMeter::measure (loop, rate, figures)) << rate;
        const auto peakDb = juce::Decibels::gainToDecibels (peakOf (loop), -200.0);
        std::printf ("%10.0f %12.2f %14.2f %16.2f\n", rate, peakDb, figures.truePeakDbtp, figures.integratedLufs);

        lowest = juce::jmin (lowest, figures.integratedLufs);
        highest = juce::jmax (highest, figures.integratedLufs);

        // A drum bus's input: loud enough to drive the modules, short of the ceiling.
        EXPECT_GT (figures.integratedLufs, -22.0) << rate;
        EXPECT_LT (figures.truePeakDbtp, -1.0) << rate;

        // The drums are placed, not centred: the channels differ by more than rounding.
        juce::AudioBuffer<float> side (1, loop.getNumSamples());
        side.copyFrom (0, 0, loop, 0, 0, loop.getNumSamples());
        side.addFrom (0, 0, loop, 1, 0, loop.getNumSamples(), -1.0f);
        EXPECT_GT (side.getRMSLevel (0, 0, side.getNumSamples()), 0.1f * loop.getRMSLevel (0, 0, loop.getNumSamples())) << rate;
    }

    EXPECT_LT (highest - lowest, 0.05) << "integrated loudness from " << lowest << " to " << highest << " LUFS across the rates";
}

TEST (RecordedDrums, ALongerLoopRepeatsTheBars)
{
    if (const auto why = RecordedDrums::whyUnavailable(); why.isNotEmpty())
        GTEST_SKIP() << why;

    const auto rate = 48000.0;
    const auto twice = RecordedDrums::render (rate, 2.0 * RecordedDrums::loopSeconds);
    const auto once = RecordedDrums::render (rate);
    const auto length = once.getNumSamples();
    ASSERT_EQ (twice.getNumSamples(), 2 * length);

    // The second time round is the first, once the first time's fill has
    // rung out (its floor tom rings for two seconds).
    const auto from = (int) (3.0 * rate);
    for (int c = 0; c < 2; ++c)
        for (int i = from; i < length; ++i)
            ASSERT_EQ (twice.getSample (c, length + i), once.getSample (c, i)) << c << " " << i;
}

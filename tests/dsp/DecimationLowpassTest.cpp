// The high-quality mode's last step down to the host rate.

#include "dsp/framework/QLXDecimationLowpass.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
/** A sine at the doubled rate, fed through all four lanes at once (the
    second pair at a different amplitude), returns each lane's level after
    settling relative to its input, in dB. */
std::vector<double> gainsOf (double cyclesPerSample, int length = 16384)
{
    std::vector<float> input (2 * (size_t) length);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerSample * (double) i);

    std::vector<float> doubled = input;

    for (auto& x : doubled)
        x *= 0.25f;

    std::vector<std::vector<float>> outputs (4, std::vector<float> ((size_t) length));
    const float* in[4] = { input.data(), input.data(), doubled.data(), doubled.data() };
    float* out[4] = { outputs[0].data(), outputs[1].data(), outputs[2].data(), outputs[3].data() };

    juce::QLXDecimationLowpass filter;

    // In uneven pieces, as a host's blocks come.
    for (int start = 0, piece = 1; start < length; start += piece, piece = piece * 3 % 1021 + 1)
    {
        const auto n = std::min (piece, length - start);
        const float* inAt[4];
        float* outAt[4];

        for (int l = 0; l < 4; ++l)
        {
            inAt[l] = in[l] + 2 * start;
            outAt[l] = out[l] + start;
        }

        filter.process (inAt, outAt, n);
    }

    std::vector<double> gains;
    const auto settled = length / 2;

    for (int l = 0; l < 4; ++l)
    {
        const auto level = TestSignals::rms (outputs[(size_t) l].data() + settled, length - settled);
        gains.push_back (Measure::decibels (level / (std::sqrt (0.5) * (l < 2 ? 1.0 : 0.25))));
    }

    return gains;
}
} // namespace

TEST (DecimationLowpass, PassesTheHostsBandAndStopsEverythingThatWouldFoldIntoIt)
{
    // Frequencies relative to the host rate; the filter runs at twice it.
    const struct
    {
        double frequency, lowestDb, highestDb;
    } cases[] = {
        { 1.0 / 1024.0, -0.02, 0.02 },
        { 0.1, -0.02, 0.02 },
        { 0.3, -0.02, 0.02 },
        { 0.417, -0.02, 0.02 }, // 20 kHz at 48 kHz
        { 0.45, -0.02, 0.02 },
        { 0.5, -300.0, -90.0 },
        { 0.5002, -300.0, -90.0 }, // the third harmonic of 8003 Hz at 48 kHz
        { 0.55, -300.0, -90.0 },
        { 0.75, -300.0, -90.0 },
        { 0.999, -300.0, -90.0 },
    };

    for (const auto& c : cases)
    {
        const auto gains = gainsOf (0.5 * c.frequency);

        for (size_t l = 0; l < gains.size(); ++l)
        {
            EXPECT_GE (gains[l], c.lowestDb) << c.frequency << " of the host rate, lane " << l;
            EXPECT_LE (gains[l], c.highestDb) << c.frequency << " of the host rate, lane " << l;
        }
    }
}

TEST (DecimationLowpass, ReportsTheDelayOfALowTone)
{
    // A slow tone comes out delayed by the reported latency: compare it with
    // the tone itself, read at host time minus the latency.
    juce::QLXDecimationLowpass filter;
    const int length = 8192;
    const auto cyclesPerHostSample = 0.002;
    std::vector<float> input (2 * (size_t) length), output ((size_t) length);

    for (size_t i = 0; i < input.size(); ++i)
        input[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerHostSample * 0.5 * (double) i);

    const float* in[4] = { input.data(), nullptr, nullptr, nullptr };
    float* out[4] = { output.data(), nullptr, nullptr, nullptr };
    filter.process (in, out, length);

    std::printf ("[ latency  ] %d sections, %.3f host samples\n", filter.getNumSections(), filter.getLatencySamples());
    EXPECT_GT (filter.getLatencySamples(), 0.0f);

    auto largestError = 0.0;

    for (int i = length / 2; i < length; ++i)
    {
        const auto expected = std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerHostSample * (i - filter.getLatencySamples()));
        largestError = std::max (largestError, std::abs (output[(size_t) i] - expected));
    }

    // A delay wrong by a tenth of a sample would show as 1.3e-3 here.
    EXPECT_LT (largestError, 2.0e-4);
}

TEST (DecimationLowpass, HalfwaySamplesAreTheFilteredSamplesItDoesNotKeep)
{
    // The same input one sample later at the doubled rate makes the filter
    // keep exactly the samples it otherwise leaves out: those must be what it
    // hands out as halfway, in the lanes that ask for them, whatever pieces
    // the input comes in.
    const int length = 3000;
    const auto source = TestSignals::noise (1, 2 * length, 0.5f, 7);
    std::vector<float> input (source.getReadPointer (0), source.getReadPointer (0) + 2 * length);
    std::vector<float> later (1, 0.0f);
    later.insert (later.end(), input.begin(), input.end());

    std::vector<std::vector<float>> kept (4, std::vector<float> ((size_t) length));
    std::vector<std::vector<float>> halfway (2, std::vector<float> ((size_t) length));
    std::vector<float> keptOfLater ((size_t) length);

    juce::QLXDecimationLowpass filter, reference;

    for (int start = 0, piece = 1; start < length; start += piece, piece = piece * 5 % 257 + 1)
    {
        const auto n = std::min (piece, length - start);
        const auto* from = input.data() + 2 * start;
        const float* in[4] = { from, from, nullptr, from };
        float* out[4] = { kept[0].data() + start, kept[1].data() + start, nullptr, kept[3].data() + start };
        float* between[4] = { halfway[0].data() + start, nullptr, nullptr, halfway[1].data() + start };
        filter.process (in, out, n, between);

        const float* laterIn[4] = { later.data() + 2 * start };
        float* laterOut[4] = { keptOfLater.data() + start };
        reference.process (laterIn, laterOut, n);
    }

    EXPECT_EQ (halfway[0], keptOfLater);
    EXPECT_EQ (halfway[1], keptOfLater);
    EXPECT_GT (TestSignals::rms (halfway[0].data(), length), 0.1);

    // Asking for them changes nothing in what is kept.
    EXPECT_EQ (kept[0], kept[1]);
    EXPECT_EQ (kept[0], kept[3]);
}

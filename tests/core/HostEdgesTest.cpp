// The processor as hosts meet it: delay compensation, bypass, reset, the
// first block, non-finite input, calls before prepare.

#include "DemoLoop.h"
#include "Renderer.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

using namespace TestSignals;

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

// Every module doing something, each in its costliest voicing.
const Settings everyModuleEngaged {
    { "paramPunch", 50.0f },
    { "paramBoost", 60.0f },
    { "paramBoostMode", 3.0f }, // Snare
    { "paramBody", 50.0f },
    { "paramHeat", 50.0f },
    { "paramHeatMode", 3.0f }, // Pyro
    { "paramSizzle", 50.0f },
    { "paramSizzleMode", 0.0f }, // Grit
    { "paramWidth", 80.0f },
    { "paramClip", 50.0f },
    { "paramClipMode", 0.0f }, // Soft
    { "paramEQLowShelfGain", 4.0f },
    { "paramEQLowMidPeakGain", -3.0f },
    { "paramEQHighShelfGain", 2.0f },
    { "paramFilterTilt", 65.0f },
};

void apply (juce::AudioProcessorValueTreeState& tree, const Settings& settings)
{
    for (const auto& [id, value] : settings)
        setParameter (tree, id, value);
}

juce::AudioBuffer<float> impulse (int numSamples, int position, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    buffer.setSample (0, position, amplitude);
    buffer.setSample (1, position, amplitude);
    return buffer;
}

int indexOfPeak (const float* data, int numSamples)
{
    int best = 0;

    for (int i = 1; i < numSamples; ++i)
        if (std::abs (data[i]) > std::abs (data[best]))
            best = i;

    return best;
}

/** The lag (output behind input, in samples, to a fraction of a sample) at
    which the two correlate best, searched within +-range.
*/
double correlationPeakLag (const float* input, const float* output, int numSamples, int range)
{
    std::vector<double> sums;

    for (int lag = -range; lag <= range; ++lag)
    {
        auto sum = 0.0;

        for (int i = range; i < numSamples - range; ++i)
            sum += (double) input[i] * output[i + lag];

        sums.push_back (sum);
    }

    auto best = (int) (std::max_element (sums.begin(), sums.end()) - sums.begin());

    if (best == 0 || best == (int) sums.size() - 1)
        return best - range;

    // A parabola through the peak and its neighbours places it between samples.
    const auto left = sums[(size_t) best - 1], centre = sums[(size_t) best], right = sums[(size_t) best + 1];
    const auto denominator = left - 2.0 * centre + right;
    const auto offset = denominator < 0.0 ? 0.5 * (left - right) / denominator : 0.0;
    return best - range + offset;
}

/** Delay of output against input in a band, in samples: both go through the
    same band-pass (whose own delay cancels), then the correlation peak is
    found to a fraction of a sample. Over a second of noise this measures
    Grit's randomly shaken delay by its mean.
*/
double groupDelaySamples (const float* input, const float* output, int numSamples, double rate, double lowHz, double highHz)
{
    const auto bandPass = [&] (const float* source)
    {
        juce::dsp::IIR::Filter<float> highPass (juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, lowHz));
        juce::dsp::IIR::Filter<float> lowPass (juce::dsp::IIR::Coefficients<float>::makeLowPass (rate, highHz));
        std::vector<float> band ((size_t) numSamples);

        for (int i = 0; i < numSamples; ++i)
            band[(size_t) i] = lowPass.processSample (highPass.processSample (source[i]));

        return band;
    };

    const auto in = bandPass (input);
    const auto out = bandPass (output);
    return correlationPeakLag (in.data(), out.data(), numSamples, 16);
}

juce::AudioBuffer<float> render (TorvanisRavlokAudioProcessor& processor, const juce::AudioBuffer<float>& input, int blockSize = 512)
{
    auto output = input;
    processInBlocks (processor, output, blockSize);
    return output;
}

bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

struct HostEdges : ::testing::Test
{
    TorvanisRavlokAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();

    void prepare (double rate = 48000.0, int block = 512)
    {
        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);
    }
};

struct DelayCase
{
    std::string name;
    Settings settings;
    bool highQuality = false;
};

// Heat and Clip run their oversamplers at any amount, each Heat curve at its
// own rate in high quality; Grit adds its 5 ms; the high-quality mode adds its
// longer filters and Clip's look-ahead.
std::vector<DelayCase> makeDelayCases()
{
    std::vector<DelayCase> cases {
        { "default", {} },
        { "Grit", { { "paramSizzle", 50.0f } } },
        { "Grit + Heat + Clip", { { "paramSizzle", 50.0f }, { "paramHeat", 30.0f }, { "paramClip", 30.0f } } },
        { "Grit + Heat + Clip, high quality", { { "paramSizzle", 50.0f }, { "paramHeat", 30.0f }, { "paramClip", 30.0f } }, true },
    };

    const char* curves[] = { "Blaze", "Demon", "Flame", "Pyro" };

    for (int mode = 0; mode < 4; ++mode)
        for (const bool clip : { true, false })
            for (const bool highQuality : { false, true })
                cases.push_back ({ std::string ("Heat ") + curves[mode] + (clip ? " + Clip" : "") + (highQuality ? ", high quality" : ""),
                                   { { "paramHeat", 30.0f },
                                     { "paramHeatMode", (float) mode },
                                     { "paramClip", 30.0f },
                                     { "paramClipBypass", clip ? 1.0f : 0.0f } },
                                   highQuality });

    return cases;
}

const std::vector<DelayCase> delayCases = makeDelayCases();

// The Filter's and the EQ's minimum-phase curves move the phase of a kick by
// many samples; they are not latency, so the timing is measured without them.
const Settings filterAndEqOff { { "paramFilterBypass", 0.0f }, { "paramEQBypass", 0.0f } };

/** Impulses every 5 ms, so that Grit's randomly shaken delay is seen by its mean. */
juce::AudioBuffer<float> impulseTrain (double rate, double seconds)
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * rate));
    buffer.clear();
    const auto spacing = (int) (0.005 * rate);

    for (auto position = spacing; position < buffer.getNumSamples() - spacing; position += spacing)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, position, 0.5f);

    return buffer;
}
} // namespace

TEST (HostLatency, ImpulsesAndDrumLoopComeOutAlignedAfterCompensation)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& c : delayCases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (rate) + " Hz");

            TorvanisRavlokAudioProcessor processor;
            apply (processor.getParameterTree(), filterAndEqOff);
            apply (processor.getParameterTree(), c.settings);
            processor.setHighQuality (c.highQuality);

            // The oversamplers' half-band filters are not linear-phase: a hit
            // peaks half a sample or more after their low-frequency delay, and
            // the reported total is rounded from half a sample later. Grit
            // shakes its delay at random by a few samples on every hit (up to
            // about 5 at 96 kHz here), so one second of hits only guards
            // against a gross error; the residual test below measures its mean
            // over noise to a fraction of a sample. The high-quality filters'
            // steeper transition holds the top of the band back a little
            // longer; every curve with Clip on or off still lands within a sample.
            const auto tolerance = juce::String (c.name).contains ("Grit") ? 3.0 : (c.highQuality ? 1.0 : 0.75);
            const auto impulses = impulseTrain (rate, 1.0);
            const auto out = Renderer::process (processor, impulses, rate, 512);
            const auto impulseLag = correlationPeakLag (impulses.getReadPointer (0), out.getReadPointer (0), impulses.getNumSamples(), 16);
            EXPECT_LT (std::abs (impulseLag), tolerance);

            const auto loop = DemoLoop::render (rate, 1.0);
            const auto loopOut = Renderer::process (processor, loop, rate, 512);
            const auto loopLag = correlationPeakLag (loop.getReadPointer (0), loopOut.getReadPointer (0), loop.getNumSamples(), 16);
            EXPECT_LT (std::abs (loopLag), tolerance);
        }
    }
}

TEST (HostLatency, ImpulseAtDefaultSettingsPeaksWithinOneSample)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        TorvanisRavlokAudioProcessor processor;

        const auto position = (int) (0.1 * rate);
        const auto in = impulse ((int) (0.3 * rate), position);
        const auto out = Renderer::process (processor, in, rate, 512);
        EXPECT_LE (std::abs (indexOfPeak (out.getReadPointer (0), out.getNumSamples()) - position), 1);
    }
}

TEST (HostLatency, ResidualDelayAfterCompensationIsUnderOneSample)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const auto& c : delayCases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (rate) + " Hz");

            TorvanisRavlokAudioProcessor processor;
            apply (processor.getParameterTree(), filterAndEqOff);
            apply (processor.getParameterTree(), c.settings);
            processor.setHighQuality (c.highQuality);

            const auto in = noise (2, (int) rate, 0.25f);
            const auto out = Renderer::process (processor, in, rate, 512);
            const auto residual = groupDelaySamples (in.getReadPointer (0), out.getReadPointer (0), in.getNumSamples(), rate, 500.0, 2000.0);
            EXPECT_LT (std::abs (residual), 1.0) << "latency " << processor.getLatencySamples();
        }
    }
}

TEST_F (HostEdges, ReportedLatencyFollowsEveryModuleThatDelays)
{
    prepare (48000.0);
    const auto oversamplers = processor.getLatencySamples();
    EXPECT_GT (oversamplers, 0) << "Heat and Clip are on by default";

    setParameter (tree, "paramSizzle", 50.0f);
    EXPECT_EQ (processor.getLatencySamples(), oversamplers + 241);

    setParameter (tree, "paramMagnitude", 0.0f); // Sizzle's amount reaches 0: Grit stops
    EXPECT_EQ (processor.getLatencySamples(), oversamplers);
    setParameter (tree, "paramMagnitude", 100.0f);

    setParameter (tree, "paramHeatBypass", 0.0f);
    setParameter (tree, "paramClipBypass", 0.0f);
    EXPECT_EQ (processor.getLatencySamples(), 241);

    setParameter (tree, "paramSizzleMode", 1.0f); // Crush
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

TEST_F (HostEdges, LatencyChangedOnAnotherThreadReachesTheHostFromTheMessageThread)
{
    prepare (48000.0);
    const auto before = processor.getLatencySamples();

    std::thread automation ([this]
                            { processor.parameterChanged ("paramSizzle", 50.0f); });
    automation.join();

    EXPECT_EQ (processor.getLatencySamples(), before) << "only the message thread reports latency";

    processor.reportPendingLatency();
    EXPECT_EQ (processor.getLatencySamples(), processor.computeLatencySamples());
    EXPECT_GT (processor.getLatencySamples(), before);
}

TEST_F (HostEdges, HostBypassDelaysByTheReportedLatency)
{
    setParameter (tree, "paramSizzle", 50.0f);
    prepare (48000.0, 256);
    const auto latency = processor.getLatencySamples();
    ASSERT_GT (latency, 200);

    auto buffer = impulse (2048, 100, 0.75f);
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += 256)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, 256);
        processor.processBlockBypassed (block, midi);
    }

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (indexOfPeak (buffer.getReadPointer (c), buffer.getNumSamples()), 100 + latency);
        EXPECT_EQ (buffer.getSample (c, 100 + latency), 0.75f);
    }
}

TEST_F (HostEdges, ResetForgetsEverythingThatPlayedBefore)
{
    apply (tree, everyModuleEngaged);
    prepare (48000.0);

    const auto probe = DemoLoop::render (48000.0, 0.5);
    const auto loud = noise (2, 24000, 1.0f, 7);
    const auto other = noise (2, 30000, 0.3f, 8);

    render (processor, loud);
    processor.reset();
    const auto first = render (processor, probe);

    render (processor, other);
    processor.reset();
    const auto second = render (processor, probe);

    EXPECT_TRUE (bitIdentical (first, second)) << "filter tails, envelopes or Grit's noise leaked across a reset";

    // After a reset, silence gives what silence gives an instance that never played.
    render (processor, loud);
    processor.reset();
    juce::AudioBuffer<float> silence (2, 12000);
    silence.clear();
    const auto tail = render (processor, silence);

    TorvanisRavlokAudioProcessor fresh;
    apply (fresh.getParameterTree(), everyModuleEngaged);
    fresh.setRateAndBufferSizeDetails (48000.0, 512);
    fresh.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (bitIdentical (tail, render (fresh, silence))) << "echoes were not flushed";
}

TEST (HostGrit, TwoInstancesGetDifferentNoise)
{
    TorvanisRavlokAudioProcessor a, b;

    for (auto* p : { &a, &b })
    {
        setParameter (p->getParameterTree(), "paramSizzle", 100.0f);
        p->setRateAndBufferSizeDetails (48000.0, 512);
        p->prepareToPlay (48000.0, 512);
    }

    const auto in = DemoLoop::render (48000.0, 0.5);
    const auto outA = render (a, in);
    const auto outB = render (b, in);

    auto largest = 0.0f;
    for (int i = 0; i < in.getNumSamples(); ++i)
        largest = juce::jmax (largest, std::abs (outA.getSample (0, i) - outB.getSample (0, i)));

    EXPECT_GT (largest, 1.0e-4f);
}

TEST_F (HostEdges, NoBlockAllocatesOrLocksTheFirstIncluded)
{
    apply (tree, everyModuleEngaged);
    prepare (48000.0, 512);

    auto buffer = DemoLoop::render (48000.0, 512.0 / 48000.0);
    std::size_t allocations = 0, locks = 0;
    const juce::String sizzleBypass ("paramSizzleBypass"), boostFrequency ("paramBoostFrequency"), boostMode ("paramBoostMode");

    // The audio thread is not the message thread: automation arrives there
    // and moves the latency and the Boost ramp.
    std::thread audio ([&]
                       {
        juce::MidiBuffer midi;
        ScopedAllocationCount allocationCount;
        ScopedLockCount lockCount;

        for (int block = 0; block < 60; ++block)
        {
            if (block % 10 == 5)
            {
                processor.parameterChanged (sizzleBypass, (float) ((block / 10) % 2));
                processor.parameterChanged (boostFrequency, (float) (block % 100));
                processor.parameterChanged (boostMode, (float) ((block / 10) % 4));
            }

            processor.processBlock (buffer, midi);
            processor.processBlockBypassed (buffer, midi);
        }

        allocations = allocationCount.count();
        locks = lockCount.count(); });
    audio.join();

    EXPECT_EQ (allocations, 0u);

    if (ScopedLockCount::isAvailable())
    {
        EXPECT_EQ (locks, 0u);
    }
}

TEST_F (HostEdges, AHugeBlockCostsNoMoreMemoryThanAnOrdinaryOne)
{
    // Hosts announce blocks of up to 65,536 samples for a bounce. The chain
    // works in pieces, so preparing for such a block allocates nothing larger
    // than preparing for 1024 does, and that block still runs without an
    // allocation, in high quality too.
    apply (tree, everyModuleEngaged);
    processor.setHighQuality (true);

    const auto largestWhilePreparing = [this] (int blockSize)
    {
        ScopedAllocationCount allocations;
        processor.prepareToPlay (48000.0, blockSize);
        return allocations.largest();
    };

    const auto ordinary = largestWhilePreparing (1024);
    const auto huge = largestWhilePreparing (65536);
    EXPECT_LE (huge, ordinary) << "bytes of the largest allocation";

    auto buffer = DemoLoop::render (48000.0, 65536.0 / 48000.0);
    juce::MidiBuffer midi;
    std::size_t allocationsInBlock = 0;
    {
        ScopedAllocationCount allocations;
        processor.processBlock (buffer, midi);
        allocationsInBlock = allocations.count();
    }

    EXPECT_EQ (allocationsInBlock, 0u);
    EXPECT_GT (buffer.getMagnitude (0, buffer.getNumSamples()), 0.01f);
}

TEST_F (HostEdges, NonFiniteInputIsSilenceAndLeavesNoTrace)
{
    apply (tree, everyModuleEngaged);
    prepare (48000.0, 512);

    const auto clean = DemoLoop::render (48000.0, 0.5);
    auto poisoned = clean;
    auto zeroed = clean;
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < 10; ++i)
        {
            poisoned.setSample (c, 600 + i, bad[i % 3]);
            zeroed.setSample (c, 600 + i, 0.0f);
        }
    }

    processor.reset();
    const auto out = render (processor, poisoned);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << "channel " << c << " sample " << i;

    processor.reset();
    EXPECT_TRUE (bitIdentical (out, render (processor, zeroed)));
}

TEST_F (HostEdges, ProcessBeforePrepareReturnsTheInput)
{
    auto buffer = noise (2, 512, 0.5f);
    const auto input = buffer;
    juce::MidiBuffer midi;

    processor.processBlock (buffer, midi);
    processor.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (bitIdentical (buffer, input));
}

TEST_F (HostEdges, MixBlendsTheWholePathAtEverySetting)
{
    // Clip drives a loud sine hard: the wet path differs clearly from the dry one.
    switchAllModulesOff (tree);
    setParameter (tree, "paramClipBypass", 1.0f);
    setParameter (tree, "paramClip", 100.0f);
    setParameter (tree, "paramClipMode", 1.0f);

    const auto in = sine (2, 24000, 220.0, 48000.0, 0.9f);
    std::map<int, juce::AudioBuffer<float>> out;

    for (const auto mixPercent : { 0, 50, 100 })
    {
        setParameter (tree, "paramMix", (float) mixPercent);
        prepare (48000.0);
        out[mixPercent] = Renderer::process (processor, in, 48000.0, 512);
    }

    // Steady state only: the Clip drive and the mix settle within 50 ms.
    auto largestMidpointError = 0.0f, wetDryDistance = 0.0f, dryError = 0.0f;

    for (int i = 4800; i < in.getNumSamples(); ++i)
    {
        const auto dry = out[0].getSample (0, i), wet = out[100].getSample (0, i), half = out[50].getSample (0, i);
        largestMidpointError = juce::jmax (largestMidpointError, std::abs (half - 0.5f * (dry + wet)));
        wetDryDistance = juce::jmax (wetDryDistance, std::abs (wet - dry));
        dryError = juce::jmax (dryError, std::abs (dry - in.getSample (0, i)));
    }

    EXPECT_GT (wetDryDistance, 0.1f);
    EXPECT_LT (largestMidpointError, 1.0e-5f);
    EXPECT_LT (dryError, 0.03f) << "at 0 % the dry path is the input, only band-limited by the alignment";
}

/*
 * Runs the whole processor to check what its Boost and Sizzle modules cost a host: the latency
 * reported while Grit delays, heap allocations during processing, and the match between the dry
 * copy and the delayed wet path. Parameters are set through the value tree, and the effect is read
 * back from the processor, its chain or the processed buffer. Each test calls prepareToPlay before
 * it reads a latency or processes a block, since the expected delays depend on the sample rate.
 */
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
struct BoostSizzleInPlugin : ::testing::Test
{
    TorvanisRavlokAudioProcessor processor;
    // Bound to the processor's own tree, so processor must stay declared above it: members are
    // initialised in declaration order.
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
    juce::MidiBuffer midi;

    /** Processes one block and returns how many heap allocations it made. */
    std::size_t countedBlock (juce::AudioBuffer<float>& buffer)
    {
        // Counting starts just before the block, so allocations made by parameter changes between
        // blocks stay out of the result.
        ScopedAllocationCount allocations;
        processor.processBlock (buffer, midi);
        return allocations.count();
    }
};
} // namespace

TEST_F (BoostSizzleInPlugin, ReportsGritLatencyOnlyWhileGritIsAudible)
{
    struct Case
    {
        double rate;
        // At 44100 Hz, 220.5 rounds up to 221 and the extra sample makes 222; at 48000 Hz, 240
        // becomes 241.
        int expected; // Grit's delay in whole samples: ceil (rate * 0.005f) + 1
    };

    // Only Grit delays here: the oversampled modules are off.
    setParameter (tree, "paramHeatBypass", 0.0f);
    setParameter (tree, "paramClipBypass", 0.0f);

    for (const auto& c : { Case { 44100.0, 222 }, Case { 48000.0, 241 } })
    {
        processor.prepareToPlay (c.rate, 512);
        setParameter (tree, "paramMagnitude", 100.0f);
        // The bypass parameters work the other way round from their names: 1 lets the module run,
        // 0 turns it off.
        setParameter (tree, "paramSizzleBypass", 1.0f);
        setParameter (tree, "paramSizzleMode", 0.0f);
        // The second rate begins with Sizzle still at 50 from the first, so it has to return to 0
        // before no latency can be expected.
        setParameter (tree, "paramSizzle", 0.0f);
        EXPECT_EQ (processor.getLatencySamples(), 0) << c.rate;

        setParameter (tree, "paramSizzle", 50.0f);
        EXPECT_EQ (processor.getLatencySamples(), c.expected) << c.rate;

        // The Magnitude silencing Sizzle stops Grit's delay too.
        setParameter (tree, "paramMagnitude", 0.0f);
        EXPECT_FALSE (processor.getChain().sizzle.isActiveByAmount());
        EXPECT_EQ (processor.getLatencySamples(), 0) << c.rate;
        setParameter (tree, "paramMagnitude", 100.0f);
        EXPECT_EQ (processor.getLatencySamples(), c.expected) << c.rate;

        setParameter (tree, "paramSizzleMode", 1.0f); // Crush
        EXPECT_EQ (processor.getLatencySamples(), 0) << c.rate;
        setParameter (tree, "paramSizzleMode", 2.0f); // Exciter
        EXPECT_EQ (processor.getLatencySamples(), 0) << c.rate;
        setParameter (tree, "paramSizzleMode", 0.0f);
        EXPECT_EQ (processor.getLatencySamples(), c.expected) << c.rate;

        setParameter (tree, "paramSizzleBypass", 0.0f);
        EXPECT_EQ (processor.getLatencySamples(), 0) << c.rate;
        setParameter (tree, "paramSizzleBypass", 1.0f);
        EXPECT_EQ (processor.getLatencySamples(), c.expected) << c.rate;
    }

    // A new rate is picked up by prepareToPlay alone.
    processor.prepareToPlay (44100.0, 512);
    EXPECT_EQ (processor.getLatencySamples(), 222);
}

TEST_F (BoostSizzleInPlugin, BoostAllocatesNothingInAnyModeEvenWhileTheFrequencyRamps)
{
    processor.prepareToPlay (48000.0, 64);
    switchAllModulesOff (tree);
    setParameter (tree, "paramBoostBypass", 1.0f);
    setParameter (tree, "paramBoost", 100.0f);

    auto buffer = noise (2, 64, 0.5f);
    const auto& boost = processor.getChain().boost;

    for (const float mode : { 0.0f, 1.0f, 2.0f, 3.0f })
    {
        setParameter (tree, "paramBoostMode", mode); // moves the target: Reso's scale differs
        std::size_t allocations = 0;
        int blocksMidRamp = 0;

        for (int block = 0; block < 48; ++block)
        {
            // Blocks 6 and 30 send the frequency to 60, blocks 18 and 42 send it back to 10, so
            // the target moves every 12 blocks.
            if (block % 12 == 6)
                setParameter (tree, "paramBoostFrequency", block % 24 == 6 ? 60.0f : 10.0f);
            if (block == 30)
                setParameter (tree, "paramBoost", 40.0f);

            allocations += countedBlock (buffer);

            const auto target = RavlokBoostProcessor::targetFrequencyHz (boost.getFrequencyPercent(), boost.getMode());
            // Read after the block has run: a frequency still off its target means the ramp
            // continues into the next block. The changes within one mode must leave at least 8
            // such blocks.
            blocksMidRamp += boost.getFrequency() != target ? 1 : 0;
        }

        // Block 30 lowered the amount to 40; the next mode has to start from 100 again.
        setParameter (tree, "paramBoost", 100.0f);
        EXPECT_EQ (allocations, 0u) << "mode " << mode;
        EXPECT_GE (blocksMidRamp, 8) << "mode " << mode; // the counted blocks did include ramps
    }
}

TEST_F (BoostSizzleInPlugin, SizzleAllocatesNothingInAnyMode)
{
    processor.prepareToPlay (48000.0, 256);
    switchAllModulesOff (tree);
    setParameter (tree, "paramSizzleBypass", 1.0f);
    setParameter (tree, "paramSizzle", 100.0f);
    setParameter (tree, "paramMix", 70.0f); // the dry copy goes through Grit's alignment

    auto buffer = noise (2, 256, 0.5f);

    for (const float mode : { 0.0f, 1.0f, 2.0f })
    {
        setParameter (tree, "paramSizzleMode", mode);
        std::size_t allocations = 0;

        for (int block = 0; block < 40; ++block)
        {
            if (block == 20)
                setParameter (tree, "paramSizzleBypass", 1.0f); // asks for Grit's memories to be cleared

            allocations += countedBlock (buffer);
        }

        EXPECT_EQ (allocations, 0u) << "mode " << mode;
    }
}

TEST_F (BoostSizzleInPlugin, DryCopyStaysAlignedWithGrit)
{
    // Mix at 0 % returns the dry copy, delayed as Grit delays the wet path.
    processor.prepareToPlay (44100.0, 512);
    switchAllModulesOff (tree);
    setParameter (tree, "paramSizzleBypass", 1.0f);
    setParameter (tree, "paramSizzle", 30.0f);
    setParameter (tree, "paramMix", 0.0f);
    juce::AudioBuffer<float> settle (2, 44100);
    settle.clear();
    processInBlocks (processor, settle, 512); // let the mix ramp arrive at 0 %

    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    buffer.setSample (0, 10, 1.0f);
    processInBlocks (processor, buffer, 512);

    // The delay is a whole number of samples, so the comparison is exact: the 1.0 written at
    // sample 10 must appear at 232, and any wet signal or interpolation would put something other
    // than 0 elsewhere.
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (buffer.getSample (0, i), i == 10 + 222 ? 1.0f : 0.0f) << "sample " << i;
}

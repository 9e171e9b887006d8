/*
 * Runs the audio processor as a host would, by choosing a bus layout, preparing it and passing
 * buffers through it in place. The checks are about what surrounds the sound modules: channel
 * routing, bypass, peak readings, long blocks and memory allocation. Several tests switch the
 * modules off once the processor is prepared, so that the output can be compared with the input
 * sample by sample, while the bypass and allocation tests keep the defaults.
 */
#include "support/AllocationCounter.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

using namespace TestSignals;

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    Layout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

struct ProcessorShell : ::testing::Test
{
    TorvanisRavlokAudioProcessor processor;
    // Declared after the processor, because members are initialised in order and this reference is
    // taken from it.
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();

    // The layout is set before prepareToPlay, so the processor prepares for the channels it will
    // get. A failed ASSERT returns from this helper only: the failure is recorded, but the calling
    // test runs on with an unprepared processor.
    void prepare (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out, double rate = 48000.0, int block = 256)
    {
        ASSERT_TRUE (processor.setBusesLayout (makeLayout (in, out)));
        processor.prepareToPlay (rate, block);
    }
};
} // namespace

TEST_F (ProcessorShell, AcceptsMonoAndStereoLayoutsButNotStereoToMono)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    EXPECT_TRUE (processor.isBusesLayoutSupported (makeLayout (mono, mono)));
    EXPECT_TRUE (processor.isBusesLayoutSupported (makeLayout (stereo, stereo)));
    EXPECT_TRUE (processor.isBusesLayoutSupported (makeLayout (mono, stereo)));
    EXPECT_FALSE (processor.isBusesLayoutSupported (makeLayout (stereo, mono)));
    // Equal input and output are not enough to be accepted: 5.1 on both sides is refused.
    EXPECT_FALSE (processor.isBusesLayoutSupported (makeLayout (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));
}

TEST_F (ProcessorShell, EveryModuleOffPassesStereoBitForBit)
{
    prepare (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    switchAllModulesOff (tree);

    // The input is kept apart because processing overwrites its buffer. 4096 samples in blocks of
    // 256 make 16 calls, so an error at a block boundary would show as well.
    auto input = noise (2, 4096, 0.9f);
    auto output = input;
    processInBlocks (processor, output, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (c, i), input.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST_F (ProcessorShell, InvertPolarityNegatesTheOutput)
{
    prepare (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    switchAllModulesOff (tree);
    setParameter (tree, "paramInvertPolarity", 1.0f);

    auto input = noise (2, 1024, 0.5f);
    auto output = input;
    processInBlocks (processor, output, 256);

    // The second channel is the one compared, which an inversion of channel 0 alone would leave
    // unchanged.
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (1, i), -input.getSample (1, i));
}

TEST_F (ProcessorShell, MonoInStereoOutCarriesTheInputOnBothChannels)
{
    prepare (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());
    switchAllModulesOff (tree);

    auto input = noise (1, 1024, 0.7f);
    // One buffer serves input and output, so it has two channels for the stereo side. With a mono
    // input just channel 0 carries a signal, and channel 1 may hold anything on entry.
    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.copyFrom (0, 0, input, 0, 0, 1024);
    buffer.applyGain (1, 0, 1024, 0.0f);
    buffer.setSample (1, 5, 123.0f); // stale data on the output-only channel

    processInBlocks (processor, buffer, 256);

    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), input.getSample (0, i));
        ASSERT_EQ (buffer.getSample (1, i), input.getSample (0, i));
    }
}

TEST_F (ProcessorShell, MonoToMonoReturnsOnlyChannelZero)
{
    prepare (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono());
    switchAllModulesOff (tree);
    // -20 dB is a gain of 10^(-20/20) = 0.1, the factor in the check below.
    setParameter (tree, "paramOut", -20.0f);

    // One second at 48 kHz, in blocks of 480 samples or 10 ms. Sample 47000 therefore lies far
    // behind the ramp.
    auto buffer = sine (1, 48000, 440.0, 48000.0, 0.5f);
    processInBlocks (processor, buffer, 480);

    // After the 10 ms ramp the output is the input at -20 dB.
    EXPECT_NEAR (buffer.getSample (0, 47000), 0.1f * 0.5f * (float) std::sin (2.0 * pi * 440.0 * 47000 / 48000.0), 1e-6);
}

TEST_F (ProcessorShell, BypassedMonoToStereoCopiesChannelZero)
{
    prepare (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo());

    // The second channel starts with noise too, which must be overwritten because the input bus is
    // mono.
    auto buffer = noise (2, 512, 0.3f);
    const auto original = buffer;
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    // Bypass keeps the reported latency, so the drums do not move in time.
    const auto latency = processor.getLatencySamples();
    ASSERT_GT (latency, 0) << "Heat and Clip are on by default";

    for (int i = 0; i < 512; ++i)
    {
        // With a latency of L, samples 0 to L - 1 are silence and sample L is input sample 0. Both
        // channels are held to the same delayed channel 0.
        const auto expected = i >= latency ? original.getSample (0, i - latency) : 0.0f;
        ASSERT_EQ (buffer.getSample (0, i), expected) << i;
        ASSERT_EQ (buffer.getSample (1, i), expected) << i;
    }
}

TEST_F (ProcessorShell, PeaksReadChannelZeroOnly)
{
    prepare (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo());
    switchAllModulesOff (tree);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    buffer.setSample (1, 10, 0.8f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getInputPeak(), 0.0f);
    EXPECT_EQ (processor.getOutputPeak(), 0.0f);

    buffer.clear();
    // A negative sample that reads back as 0.6 shows that the peak is a magnitude.
    buffer.setSample (0, 10, -0.6f);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getInputPeak(), 0.6f);
    EXPECT_EQ (processor.getOutputPeak(), 0.6f);
}

TEST_F (ProcessorShell, BlocksLongerThanAnnouncedAreProcessedInPieces)
{
    prepare (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), 44100.0, 64);
    switchAllModulesOff (tree);
    setParameter (tree, "paramIn", 6.0f);
    // The temporary buffer lives until the end of this statement, long enough for the call. It
    // holds one second at 44.1 kHz.
    processInBlocks (processor, *std::make_unique<juce::AudioBuffer<float>> (noise (2, 44100, 0.1f)), 64); // settle the ramp

    // Cut by 64, a thousand samples make 15 full pieces and one of 40, so the remainder is covered
    // too.
    auto input = noise (2, 1000, 0.2f, 7);
    auto output = input;
    juce::MidiBuffer midi;
    processor.processBlock (output, midi); // 1000 samples against an announced 64

    const auto gain = juce::Decibels::decibelsToGain (6.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_FLOAT_EQ (output.getSample (c, i), input.getSample (c, i) * gain);
}

TEST_F (ProcessorShell, ProcessingAllocatesNothing)
{
    prepare (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), 48000.0, 512);
    setParameter (tree, "paramIn", 3.0f);
    setParameter (tree, "paramMix", 60.0f);

    auto buffer = noise (2, 512, 0.5f);
    juce::MidiBuffer midi;

    // Counting starts after the buffer and the MIDI list are made, so their own allocations stay
    // out of it.
    ScopedAllocationCount allocations;
    for (int block = 0; block < 200; ++block)
    {
        // Both paths take turns on one buffer, so going from one to the other may not allocate
        // either.
        processor.processBlock (buffer, midi);
        processor.processBlockBypassed (buffer, midi);
    }
    EXPECT_EQ (allocations.count(), 0u);
}

TEST_F (ProcessorShell, ProgramsAreNotExposed)
{
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // There is just one program, so a request for number 3 is ignored and the current one stays 0.
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getName(), "Torvanis Ravlok");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
}

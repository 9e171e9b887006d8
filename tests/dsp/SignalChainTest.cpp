/*
 * Checks the stages the chain runs around its modules: output gain, dry/wet mix, polarity, the
 * input snapshot and the peak readings. The fixture prepares a stereo chain at 48 kHz and switches
 * the listed modules off, so that changes in the buffer come from the chain itself. Tests that
 * compare samples from index 0 prepare again after changing a setting.
 */
#include "dsp/modules/RavlokProcessor.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
struct SignalChain : ::testing::Test
{
    RavlokProcessor chain;

    void SetUp() override
    {
        chain.prepare ({ 48000.0, 256, 2 });
        for (auto* m : std::initializer_list<juce::QLXProcessorBase*> { &chain.punch, &chain.boost, &chain.body, &chain.heat, &chain.sizzle,
                                                                        &chain.width, &chain.filter, &chain.eq, &chain.clip })
            m->setActive (false);
    }

    void run (juce::AudioBuffer<float>& buffer, int numChannels)
    {
        auto** channels = const_cast<float**> (buffer.getArrayOfWritePointers());
        chain.process (const_cast<const float**> (channels), channels, buffer.getNumSamples(), numChannels, numChannels);
    }
};
} // namespace

TEST_F (SignalChain, MonoProcessesChannelZeroButSnapshotsBoth)
{
    auto buffer = TestSignals::noise (2, 256, 0.5f);
    const auto original = buffer;
    chain.setOutputGainDecibels (-100.0f);
    chain.prepare ({ 48000.0, 256, 2 }); // jump straight to the new gain

    run (buffer, 1);

    for (int i = 0; i < 256; ++i)
    {
        // Exact zero is required: a plain -100 dB gain of 0.00001 would still leave up to 0.000005
        // of this noise, so the setting has to act as full silence.
        ASSERT_EQ (buffer.getSample (0, i), 0.0f);
        ASSERT_EQ (buffer.getSample (1, i), original.getSample (1, i)); // untouched
        ASSERT_EQ (chain.getSnapshot().getSample (1, i), original.getSample (1, i));
    }
}

TEST_F (SignalChain, AnUnknownSignalPathRunsNoModuleButStillMixes)
{
    chain.setSignalPath (7);
    // At 0 % mix the output has to equal the input bit for bit, even though the path number
    // selects no module.
    chain.setMixPercent (0.0f);
    chain.prepare ({ 48000.0, 256, 2 });

    auto buffer = TestSignals::noise (2, 256, 0.5f);
    const auto original = buffer;
    run (buffer, 2);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (buffer.getSample (0, i), original.getSample (0, i));
}

TEST_F (SignalChain, EmptyBlocksLeaveBothPeaksAtZero)
{
    auto buffer = TestSignals::noise (2, 256, 0.5f);
    run (buffer, 2);
    EXPECT_GT (chain.getInputPeak(), 0.0f);

    // The noisy block before this one made the input peak non-zero, so a zero now shows that an
    // empty block overwrites the old reading instead of keeping it.
    juce::AudioBuffer<float> empty (2, 0);
    run (empty, 2);
    EXPECT_EQ (chain.getInputPeak(), 0.0f);
    EXPECT_EQ (chain.getOutputPeak(), 0.0f);
}

TEST_F (SignalChain, OutputPeakIsTakenBeforePolarity)
{
    chain.setInvertPolarity (true);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 0.25f);
    run (buffer, 2);
    EXPECT_EQ (buffer.getSample (0, 3), -0.25f);
    EXPECT_EQ (chain.getOutputPeak(), 0.25f);
}

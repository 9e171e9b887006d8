/*
 * Checks the punch processor against exact arithmetic: two followers track the rectified input,
 * and where the fast one exceeds the slow one the sample is multiplied by one plus that difference
 * times the attack amount. The fixture prepares one processor at 44100 Hz with blocks of 256; the
 * tests run buffers through it in place and compare samples by exact float equality, so even
 * reordering the follower arithmetic can make them fail.
 */
#include "dsp/modules/RavlokPunchProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

struct PunchFixture : ::testing::Test
{
    RavlokPunchProcessor punch;

    void SetUp() override { Measure::prepare (punch, 44100.0, 256); }
};
} // namespace

TEST (PunchShaper, FollowerPolesAreTheExactSinglePrecisionValues)
{
    // Comparing bit patterns catches an error in the last bit. These are the floats nearest 0.8991
    // and 0.9991, the factors used by the reference in the step test.
    EXPECT_EQ (bitsOf (QLX::TransientShaperModelAProcessor::fastCoefficient), 0x3f662b6bu);
    EXPECT_EQ (bitsOf (QLX::TransientShaperModelAProcessor::slowCoefficient), 0x3f7fc505u);
}

TEST_F (PunchFixture, ZeroAttackPassesTheInputUnchanged)
{
    // No amount is set here, so the test relies on a fresh processor starting at zero attack.
    auto buffer = TestSignals::noise (2, 4096, 0.9f);
    for (int i = 1000; i < 1200; ++i) // a burst to make sure the followers move
        buffer.setSample (0, i, 1.0f);
    const auto input = buffer;

    Measure::runModule (punch, buffer, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));

    // Without this, a processor that skipped its followers altogether would pass too.
    EXPECT_GT (punch.getShaper (0).getSlowEnvelope(), 0.0f);
}

TEST_F (PunchFixture, StepOnsetIsBoostedByTheEnvelopeDifferenceThenLeftAlone)
{
    punch.setAttackAmount (4.5f);

    juce::AudioBuffer<float> buffer (1, 1);
    float fast = 0.0f, slow = 0.0f, largestDifference = 0.0f, largestGain = 0.0f;
    int boosted = 0;

    for (int i = 0; i < 10000; ++i)
    {
        const auto x = i < 100 ? 0.0f : 0.5f;
        buffer.setSample (0, 0, x);
        Measure::runModule (punch, buffer, 1);
        const auto y = buffer.getSample (0, 0);

        // The same follower arithmetic, in the same order, as a reference.
        fast = 0.8991f * fast + std::abs (x) * (1.0f - 0.8991f) * 2.0f;
        // At a constant 0.5 the fast follower settles at 2 x 0.5 = 1.0 and the slow one at 3 x 0.5
        // = 1.5. The difference stays positive only until the slow one passes the fast one, about
        // 1220 samples after the step.
        slow = 0.9991f * slow + std::abs (x) * (1.0f - 0.9991f) * 3.0f;
        const auto d = fast - slow;

        if (d > 0.0f)
        {
            ASSERT_EQ (y, (1.0f + d * 4.5f) * x) << i;
            largestDifference = std::max (largestDifference, d);
            boosted += 1;
        }
        else
        {
            ASSERT_EQ (y, x) << i; // never attenuated
        }

        if (x > 0.0f)
            largestGain = std::max (largestGain, y / x);
    }

    EXPECT_GT (boosted, 50); // a short boost at the onset ...
    EXPECT_LT (boosted, 5000); // ... that fades as the slow follower catches up
    EXPECT_GT (largestGain, 1.5f);
    EXPECT_FLOAT_EQ (largestGain, 1.0f + 4.5f * largestDifference);
    EXPECT_EQ (buffer.getSample (0, 0), 0.5f);
}

TEST_F (PunchFixture, SettledSineIsLeftAlone)
{
    punch.setAttackAmount (4.5f);

    // Above a few hundred hertz the fast follower never climbs over the slow
    // one's 3x mean level. (At 100 Hz and below it does, every half cycle.)
    auto buffer = TestSignals::sine (2, 44100, 1000.0, 44100.0, 0.5f);
    const auto input = buffer;
    Measure::runModule (punch, buffer, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 22050; i < 44100; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << i;

    // ... but its onset was boosted.
    EXPECT_GT (Measure::peak (buffer, 0), 0.5f);
}

TEST_F (PunchFixture, ChannelsAreIndependent)
{
    punch.setAttackAmount (4.5f);

    auto stereo = TestSignals::sine (2, 8192, 1000.0, 44100.0, 0.3f);
    for (int i = 4000; i < 4400; ++i)
        stereo.setSample (0, i, 0.9f); // a transient on the left only

    // A second processor gets the right channel's signal as mono, so its first shaper must match
    // the second shaper of the stereo run exactly.
    RavlokPunchProcessor rightAlone;
    Measure::prepare (rightAlone, 44100.0, 256);
    rightAlone.setAttackAmount (4.5f);
    auto right = TestSignals::sine (1, 8192, 1000.0, 44100.0, 0.3f);

    Measure::runModule (punch, stereo, 256);
    Measure::runModule (rightAlone, right, 256);

    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ (stereo.getSample (1, i), right.getSample (0, i));

    // Proves the left transient really was boosted; otherwise the match on the right would say
    // little about crosstalk.
    EXPECT_GT (Measure::peak (stereo, 0), 0.9f);
}

TEST_F (PunchFixture, MonoCallRunsTheFirstShaperOnly)
{
    punch.setAttackAmount (2.0f);

    auto mono = TestSignals::noise (1, 1024, 0.5f);
    Measure::runModule (punch, mono, 256);

    EXPECT_GT (punch.getShaper (0).getFastEnvelope(), 0.0f);
    // Exact zero holds only if the mono call never touches the second shaper after prepare.
    EXPECT_EQ (punch.getShaper (1).getFastEnvelope(), 0.0f);
    EXPECT_EQ (punch.getShaper (1).getSlowEnvelope(), 0.0f);
}

TEST (PunchSettings, AttackAmountReachesBothShapers)
{
    RavlokPunchProcessor punch;
    punch.setAttackAmount (2.25f);
    EXPECT_EQ (punch.getAttackAmount(), 2.25f);
    EXPECT_EQ (punch.getShaper (0).getAttackAmount(), 2.25f);
    EXPECT_EQ (punch.getShaper (1).getAttackAmount(), 2.25f);
}

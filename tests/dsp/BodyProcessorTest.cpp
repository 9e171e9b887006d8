#include "dsp/modules/RavlokBodyProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
using Follower = RavlokBodyProcessor::Follower;

double gainDbOfSine (RavlokBodyProcessor& body, float amplitude, double frequencyHz)
{
    auto buffer = TestSignals::sine (2, 44100, frequencyHz, 44100.0, amplitude);
    const auto input = buffer;
    Measure::runModule (body, buffer, 512);
    return TestSignals::gainDb (TestSignals::rms (buffer.getReadPointer (0, 22050), 22050),
                                TestSignals::rms (input.getReadPointer (0, 22050), 22050));
}
} // namespace

TEST (BodySettings, AmountMovesTheDetectorBiasFromOneToZero)
{
    RavlokBodyProcessor body;
    EXPECT_FALSE (body.isEngaged());
    EXPECT_EQ (body.getBias(), 1.0);

    struct Case
    {
        float percent;
        double bias;
    };

    for (const auto& [percent, bias] : { Case { 0.0f, 1.0 },
                                         Case { 50.0f, (std::sqrt (3000.0) - 1.0) / 2999.0 },
                                         Case { 100.0f, 0.0 },
                                         Case { 25.0f, (std::pow (3000.0, 0.75) - 1.0) / 2999.0 } })
    {
        body.setAmount (percent);
        EXPECT_NEAR (body.getBias(), bias, 1e-12) << percent;
        EXPECT_DOUBLE_EQ (body.getExponent(), 1.0 - percent / 100.0);
        EXPECT_EQ (body.isEngaged(), percent != 0.0f);
    }

    body.setAmount (50.0f);
    EXPECT_NEAR (body.getBias(), 0.018, 1e-3);
}

TEST (BodyModule, AmountZeroIsBitTransparentEvenAfterUse)
{
    RavlokBodyProcessor body;
    Measure::prepare (body, 44100.0, 256);

    auto buffer = TestSignals::noise (2, 2048, 0.9f);
    const auto input = buffer;
    Measure::runModule (body, buffer, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));

    body.setAmount (60.0f);
    auto used = TestSignals::noise (2, 2048, 0.9f, 3);
    Measure::runModule (body, used, 256);

    // Releasing the branch fades for 5 ms; after that nothing is touched.
    body.setAmount (0.0f);
    auto fading = TestSignals::noise (2, 256, 0.9f, 4);
    Measure::runModule (body, fading, 256);
    buffer = input;
    Measure::runModule (body, buffer, 256);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
}

TEST (BodyModule, AnyAmountRaisesTheLevelThroughTheBranchAndTheFourDecibels)
{
    RavlokBodyProcessor body;
    body.setAmount (0.01f);
    Measure::prepare (body, 44100.0, 512);

    // Bias near 1 dominates the detector: the branch is a fixed gain of about
    // threshold / (1 + bias offset) followed by the make-up; the output is
    // 1.585 x (0.75 x + 0.25 z), well above the input.
    const auto gain = gainDbOfSine (body, 0.01f, 1000.0);
    EXPECT_GT (gain, 1.0);
    EXPECT_LT (gain, 4.0);
}

TEST (BodyModule, QuietTailsGetTheMakeUpWhileLoudPeaksAreHeldDown)
{
    RavlokBodyProcessor quiet;
    quiet.setAmount (100.0f);
    Measure::prepare (quiet, 44100.0, 512);

    // At -50 dB the envelope stays below the -30 dB threshold: gain 1 in the
    // branch, +24.3 dB make-up, a saturator that barely bends at that level.
    const auto expectedQuiet = 20.0 * std::log10 ((0.75 + 0.25 * 0.7328245 * 16.405899047851562) * 1.5848932);
    EXPECT_NEAR (gainDbOfSine (quiet, 0.0031623f, 1000.0), expectedQuiet, 0.05);

    RavlokBodyProcessor loud;
    loud.setAmount (100.0f);
    Measure::prepare (loud, 44100.0, 512);
    EXPECT_LT (gainDbOfSine (loud, 1.0f, 1000.0), expectedQuiet - 10.0);
}

TEST (BodyModule, ReductionInTheBranchStopsAtThirtyDecibels)
{
    // At +40 dB over the threshold the computer would ask for more than
    // 30 dB of reduction; the floor keeps the branch at threshold x input.
    RavlokBodyProcessor body;
    body.setAmount (100.0f);
    Measure::prepare (body, 44100.0, 512);

    auto buffer = Measure::constant (1, 22050, 100.0f);
    Measure::runModule (body, buffer, 512);

    // DC passes the -6 dB shelf at -6 dB; the detector sees about 36.7: far
    // over threshold / threshold. The branch carries 0.0316 x 73.3 x 16.4.
    const auto w = 0.0316227766 * 0.7328245 * 100.0 * 16.405899047851562;
    const auto z = w / (w * w * 0.25 + 1.0);
    EXPECT_NEAR (buffer.getSample (0, 22049), (100.0 * 0.75 + z * 0.25) * 1.5848932, 1e-3);
}

TEST (BodyFollower, HoldsForThirteenMillisecondsThenReleases)
{
    Follower follower;
    follower.prepare (44100.0);
    ASSERT_EQ (follower.holdSamples, 579);

    const auto peak = follower.follow (1.0);
    EXPECT_NEAR (peak, 1.0 - std::exp (-1000.0 / ((double) 0.01f * 44100.0)), 1e-12);

    for (int i = 1; i <= 579; ++i)
        ASSERT_NEAR (follower.follow (0.0), peak, 1e-12) << i;

    const auto released = follower.follow (0.0);
    EXPECT_NEAR (released, peak * std::exp (-1000.0 / (28.0035 * 44100.0)), 1e-12);
    EXPECT_LT (released, peak - 1e-4);
}

TEST (BodyFollower, LevelsBelowMinusNinetySixDecibelsAreSilence)
{
    Follower follower;
    follower.prepare (48000.0);

    for (int i = 0; i < 1000; ++i)
        follower.follow (std::pow (10.0, -97.0 / 20.0));
    EXPECT_EQ (follower.envelope, 0.0);

    for (int i = 0; i < 1000; ++i)
        follower.follow (std::pow (10.0, -95.0 / 20.0));
    EXPECT_NEAR (follower.envelope, std::pow (10.0, -95.0 / 20.0), 1e-9);
}

TEST (BodyModule, PrepareStartsTheBiasSmootherAtTheCurrentBias)
{
    // With the smoother already at 0 the first samples are compressed
    // exactly as the thousandth ones are; without that they would ride on a
    // bias of 1 for a third of a second.
    RavlokBodyProcessor early;
    early.setAmount (100.0f);
    Measure::prepare (early, 44100.0, 512);

    RavlokBodyProcessor late;
    Measure::prepare (late, 44100.0, 512);
    late.setAmount (100.0f);

    auto a = TestSignals::sine (1, 4410, 1000.0, 44100.0, 0.0031623f);
    auto b = a;
    Measure::runModule (early, a, 512);
    Measure::runModule (late, b, 512);

    EXPECT_GT (TestSignals::rms (a.getReadPointer (0, 2205), 2205), 1.5 * TestSignals::rms (b.getReadPointer (0, 2205), 2205));
}

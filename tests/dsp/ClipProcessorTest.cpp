/*
 * Exercises the clip module first through its static curve and its settings, then by running whole
 * buffers through a prepared processor. The signal tests share one path: prepare, set mode and
 * amount, run a buffer in blocks, then look at the samples. Whether an amount is set before or
 * after prepare matters, because afterwards the drive ramps to its target over 50 ms, while
 * beforehand it applies from the first sample. Checks of settled levels therefore read late
 * samples, past the ramp and the filters' start-up.
 */
#include "dsp/modules/RavlokClipProcessor.h"
#include "support/Measure.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

namespace
{
// Compared with EXPECT_EQ below, so it must be the same float the clipper clamps to; a nearby
// value would fail.
constexpr float ceiling = 0.99f;
// 12 dB as a linear gain, about 3.981.
const float fullDrive = std::pow (10.0f, 12.0f / 20.0f);
} // namespace

TEST (ClipCurve, SoftCurveFollowsTanhAndIsTheInstalledRationalFunction)
{
    for (float x = -4.0f; x <= 4.0f; x += 0.01f)
        ASSERT_NEAR (QLX::ClassicClipProcessor::fastTanh (x), std::tanh (x), 2e-5) << x;

    EXPECT_NEAR (QLX::ClassicClipProcessor::fastTanh (0.5f), 0.462, 1e-3);
    EXPECT_NEAR (QLX::ClassicClipProcessor::fastTanh (4.0f), 0.999, 1e-3);
    // At 8 the ratio is about 1.0027; for larger inputs it goes on growing, roughly as x / 28,
    // instead of levelling off like tanh.
    EXPECT_GT (QLX::ClassicClipProcessor::fastTanh (8.0f), 1.0f); // why the final clamp exists

    // A double, so the reference is worked out in double precision and the tolerance covers only
    // the float version's rounding. Both should give about 0.98661.
    const auto x = 2.5;
    const auto expected = x * (135135 + 17325 * x * x + 378 * std::pow (x, 4) + std::pow (x, 6))
                          / (135135 + 62370 * x * x + 3150 * std::pow (x, 4) + 28 * std::pow (x, 6));
    EXPECT_NEAR (QLX::ClassicClipProcessor::fastTanh ((float) x), expected, 1e-6);
}

TEST (ClipSettings, AmountGivesUpToTwelveDecibelsAndModeReachesTheClipper)
{
    RavlokClipProcessor clip;
    EXPECT_EQ (clip.getMode(), 1);
    EXPECT_EQ (clip.getClipper().getMode(), 1);
    EXPECT_EQ (clip.getGainTarget(), 1.0f);
    EXPECT_EQ (clip.getClipper().getCeiling(), 0.99f);

    clip.setAmount (100.0f);
    EXPECT_NEAR (clip.getGainTarget(), 3.98107, 1e-4);
    // Half the amount is half the decibels, not half the gain: 6 dB, about 1.995.
    clip.setAmount (50.0f);
    EXPECT_NEAR (clip.getGainTarget(), std::pow (10.0, 6.0 / 20.0), 1e-5);

    clip.setMode (0);
    EXPECT_EQ (clip.getMode(), 0);
    EXPECT_EQ (clip.getClipper().getMode(), 0);
}

// The parameters are the clip mode and the amount in percent.
struct ClipCeiling : ::testing::TestWithParam<std::tuple<int, float>>
{
};

TEST_P (ClipCeiling, NoOutputSampleExceedsTheCeiling)
{
    const auto [mode, amountPercent] = GetParam();

    RavlokClipProcessor clip;
    Measure::prepare (clip, 44100.0, 256);
    clip.setMode (mode);
    clip.setAmount (amountPercent);

    // Hot noise plus a loud low sine: both the fast edges and the steady
    // overs the filters ring on.
    auto buffer = TestSignals::noise (2, 8192, 4.0f);
    auto tone = TestSignals::sine (2, 8192, 60.0, 44100.0, 3.0f);
    // The sine alone peaks at 3, and tanh (3) is about 0.995, so even the soft curve at drive 1 is
    // pushed past 0.99 and the clamp has work to do.
    for (int c = 0; c < 2; ++c)
        buffer.addFrom (c, 0, tone, c, 0, 8192);

    Measure::runModule (clip, buffer, 256);

    for (int c = 0; c < 2; ++c)
    {
        EXPECT_LE (Measure::peak (buffer, c), ceiling);
        EXPECT_EQ (Measure::peak (buffer, c), ceiling); // the clamp was reached
    }
}

// Three modes by three amounts, nine runs.
INSTANTIATE_TEST_SUITE_P (EveryModeAndDrive,
                          ClipCeiling,
                          ::testing::Combine (::testing::Values (0, 1, 5), ::testing::Values (0.0f, 37.0f, 100.0f)));

TEST (ClipModule, FullScaleComesOutAtTheCeilingNeverAtFullScale)
{
    RavlokClipProcessor clip; // Hard, Clip 0 %: drive 1
    Measure::prepare (clip, 44100.0, 512);

    auto buffer = TestSignals::sine (2, 8820, 200.0, 44100.0, 1.0f);
    Measure::runModule (clip, buffer, 512);

    EXPECT_EQ (Measure::peak (buffer, 0, 1000), ceiling);
    EXPECT_EQ (Measure::peak (buffer, 1, 1000), ceiling);
}

TEST (ClipModule, HardAtFullDriveTurnsAHalfScaleSineIntoANearSquare)
{
    RavlokClipProcessor clip;
    Measure::prepare (clip, 44100.0, 512);
    clip.setAmount (100.0f);

    const int length = 44100;
    auto buffer = TestSignals::sine (1, length, 100.0, 44100.0, 0.5f);
    Measure::runModule (clip, buffer, 512);

    // 0.5 x 3.98 clamped at 0.99: the clamp holds for two thirds of each
    // cycle, while a plain sine stays above 0.9 of its peak for about a quarter.
    int nearCeiling = 0;
    // Skipping 0.1 s passes the 2205-sample drive ramp started by setting the amount after
    // prepare. The 39690 samples left are 90 whole cycles of 441, so no part of a cycle is counted
    // more than another. The driven peak is 1.99 and the threshold 0.891, which puts about 70 % of
    // the samples above it.
    for (int i = 4410; i < length; ++i)
        nearCeiling += std::abs (buffer.getSample (0, i)) > 0.9f * ceiling ? 1 : 0;

    EXPECT_EQ (Measure::peak (buffer, 0, 4410), ceiling);
    EXPECT_GT ((double) nearCeiling / (length - 4410), 0.6);
    EXPECT_NEAR (TestSignals::rms (buffer.getReadPointer (0, 4410), length - 4410), 0.87, 0.05);
}

TEST (ClipModule, SoftAtUnityDriveGivesTanhOfTheInput)
{
    RavlokClipProcessor clip;
    Measure::prepare (clip, 44100.0, 256);
    clip.setMode (0);

    auto buffer = Measure::constant (2, 2048, 0.5f);
    Measure::runModule (clip, buffer, 256);

    EXPECT_NEAR (buffer.getSample (0, 2047), std::tanh (0.5), 1e-4);
    EXPECT_NEAR (buffer.getSample (1, 2047), 0.462, 1e-3);
}

TEST (ClipModule, UnknownModeLeavesOnlyDriveFiltersAndClamp)
{
    RavlokClipProcessor clip;
    clip.setMode (4);
    clip.setAmount (50.0f); // before prepare: no ramp
    Measure::prepare (clip, 44100.0, 256);

    auto buffer = Measure::constant (1, 2048, 0.3f);
    Measure::runModule (clip, buffer, 256);
    // 0.3 x 1.995 is about 0.599, under the ceiling, so the clamp leaves it alone; 0.6 below would
    // reach 1.197 and is held at 0.99.
    EXPECT_NEAR (buffer.getSample (0, 2047), 0.3 * std::pow (10.0, 6.0 / 20.0), 1e-4);

    auto loud = Measure::constant (1, 2048, 0.6f);
    Measure::runModule (clip, loud, 256);
    EXPECT_EQ (loud.getSample (0, 2047), ceiling);
}

TEST (ClipModule, DriveRampsLinearlyOverFiftyMilliseconds)
{
    constexpr double rate = 44100.0;
    constexpr int rampLength = 2205; // floor (44100 x 0.05)
    constexpr float level = 0.1f;

    RavlokClipProcessor clip;
    Measure::prepare (clip, rate, 64);

    // Fills the filters with the steady level first, so that the drive is the only thing changing
    // in the next buffer.
    auto settle = Measure::constant (2, 1024, level);
    Measure::runModule (clip, settle, 64);
    ASSERT_NEAR (settle.getSample (0, 1023), level, 1e-5);

    clip.setAmount (100.0f);
    EXPECT_EQ (clip.getClipper().getGainSmoother().getCurrentValue(), 1.0f); // nothing moves until audio runs

    auto buffer = Measure::constant (2, 4096, level);
    Measure::runModule (clip, buffer, 64);

    // The oversampling filters delay the ramp by a couple of samples; at
    // 1.35e-4 per sample that is well inside the tolerance.
    for (const auto i : { 200, 700, 1102, 1600, 2100 })
    {
        // The first sample already carries one step, hence i + 1. At i = 1102 the ramp is 1103 /
        // 2205 done: gain about 2.491, output about 0.249. Even full drive gives only 0.398, so
        // clipping never bends the line.
        const auto expected = level * (1.0f + (fullDrive - 1.0f) * (float) (i + 1) / (float) rampLength);
        EXPECT_NEAR (buffer.getSample (0, i), expected, 1e-3) << i;
        EXPECT_NEAR (buffer.getSample (1, i), expected, 1e-3) << i;
    }

    // The extra 50 samples let the filters settle after the ramp's end.
    for (int i = rampLength + 50; i < 4096; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), level * fullDrive, 1e-5) << i;

    EXPECT_FALSE (clip.getClipper().getGainSmoother().isSmoothing());
}

TEST (ClipModule, AmountSetBeforePreparingAppliesWithoutARamp)
{
    RavlokClipProcessor clip;
    clip.setAmount (100.0f);
    Measure::prepare (clip, 48000.0, 128);

    auto buffer = Measure::constant (1, 512, 0.1f);
    Measure::runModule (clip, buffer, 128);
    // A 50 ms ramp would last 2400 samples at 48 kHz and give only about 0.137 here, against 0.398
    // with the drive applied at once.
    EXPECT_NEAR (buffer.getSample (0, 300), 0.1f * fullDrive, 1e-5);
}

TEST (ClipModule, DryAlignmentMatchesTheWetPathBelowTheCeiling)
{
    RavlokClipProcessor clip;
    Measure::prepare (clip, 48000.0, 256);
    clip.setMode (4); // no curve: drive 1, filters, clamp that never bites

    auto wet = TestSignals::noise (2, 2048, 0.4f);
    auto dry = wet;
    Measure::runModule (clip, wet, 256);
    Measure::alignDry (clip, dry, 256);

    // Equality is exact, so the dry path has to reproduce the wet path's arithmetic and not just
    // its delay.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ (wet.getSample (c, i), dry.getSample (c, i));
}

TEST (ClipModule, LongerBlocksThanPreparedRunInPieces)
{
    RavlokClipProcessor inPieces, inOne;
    for (auto* clip : { &inPieces, &inOne })
    {
        Measure::prepare (*clip, 44100.0, 64);
        clip->setMode (0);
        // The ramp lasts 2205 samples, longer than the 1000 rendered, so a gain restarted or
        // skipped at a piece boundary would show.
        clip->setAmount (100.0f); // ramping through the whole buffer
    }

    auto a = TestSignals::noise (2, 1000, 0.9f);
    auto b = a;
    Measure::runModule (inPieces, a, 64);
    Measure::runModule (inOne, b, 1000);
    // Aligning the already clipped buffers puts the dry path through the same oversized block, and
    // one comparison then covers both paths.
    Measure::alignDry (inPieces, a, 64);
    Measure::alignDry (inOne, b, 1000);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i));
}

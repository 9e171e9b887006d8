/*
 * Checks the meters' level-to-position law, its use with filmstrip frames and smoothing, and the
 * clip lamp's latch, hold and click area. The meter tests feed plain levels through MeterLaw and
 * compare the results with fixed decibels, positions, frame numbers or smoothed values. The lamp
 * tests share a fixture that gives each test a fresh lamp and drive it by calling update,
 * timerCallback and mouseDown directly, so the hold is counted in calls and not in real time.
 */
#include "editor/ClippingIndicatorComponent.h"
#include "editor/FilmstripComponent.h"
#include "editor/MeterLaw.h"
#include "editor/resources/QLXImageLoader.h"
#include "editor/resources/RavlokImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Inverse of 20 * log10 (level): -20 dB gives 0.1 and 0 dB gives 1.
float dbToLevel (float db)
{
    return std::pow (10.0f, db / 20.0f);
}

// The press and the current position are both p, in c's own coordinates, so the event is a click
// that has not moved.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}
} // namespace

TEST (MeterLaw, PositionsOnTheBreakpointsAndBetweenThem)
{
    struct Case
    {
        float level;
        float position;
    };
    // Positions are linear in decibels between breakpoints. -100 dB is 0 and -40 dB is 0.22, so
    // -70 dB is 0.11; -30 dB is 0.42, so -35 dB is 0.32.
    const Case cases[] = {
        { 0.0f, 0.0f }, // silence
        { dbToLevel (-120.0f), 0.0f }, // below the floor
        { dbToLevel (-70.0f), 0.11f }, // half-way up the first segment
        { dbToLevel (-40.0f), 0.22f },
        { dbToLevel (-35.0f), 0.32f },
        { dbToLevel (-30.0f), 0.42f },
        { dbToLevel (-20.0f), 0.62f },
        { dbToLevel (-10.0f), 0.81f },
        { dbToLevel (-7.5f), 0.86f },
        { dbToLevel (-5.0f), 0.91f },
        { 1.0f, 1.0f }, // 0 dBFS
        { 4.0f, 1.0f }, // over full scale
        { -1.0f, 0.0f }, // a negative peak is not a level
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (MeterLaw::position (c.level), c.position, 2.0e-5f) << "level " << c.level;
}

TEST (MeterLaw, DecibelsAreLimitedToTheMeterRange)
{
    EXPECT_FLOAT_EQ (MeterLaw::levelToDb (0.0f), -100.0f);
    // This is -140 dB, below the floor, and zero has no finite logarithm; both must come out as
    // -100.
    EXPECT_FLOAT_EQ (MeterLaw::levelToDb (1.0e-7f), -100.0f);
    EXPECT_NEAR (MeterLaw::levelToDb (0.5f), -6.0206f, 1.0e-4f);
    EXPECT_FLOAT_EQ (MeterLaw::levelToDb (2.0f), 0.0f);
}

TEST (MeterLaw, SilenceAndFullScaleShowTheEndFramesOfTheStrip)
{
    // Frames run from 0 to 100, so position 0.81 is frame 81. A level of 3 has to stop at position
    // 1, or the index would pass the last frame.
    const auto meterFrames = 101;
    EXPECT_EQ (juce::QLXImageLoader::getFrameIndex (meterFrames, MeterLaw::position (0.0f)), 0);
    EXPECT_EQ (juce::QLXImageLoader::getFrameIndex (meterFrames, MeterLaw::position (dbToLevel (-10.0f))), 81);
    EXPECT_EQ (juce::QLXImageLoader::getFrameIndex (meterFrames, MeterLaw::position (1.0f)), 100);
    EXPECT_EQ (juce::QLXImageLoader::getFrameIndex (meterFrames, MeterLaw::position (3.0f)), 100);
}

TEST (MeterLaw, SmoothedMeterRisesFastAndFallsSlowly)
{
    QLX::FilmstripComponent rising;
    rising.setSmoothing (true, 0.8f, 0.08f);
    // Each call covers a share of the remaining distance: 0 + 0.8 * 1 = 0.8, then 0.8 + 0.8 * 0.2
    // = 0.96.
    rising.setValue (MeterLaw::position (1.0f));
    EXPECT_NEAR (rising.getValue(), 0.8f, 1e-6f);
    rising.setValue (MeterLaw::position (1.0f));
    EXPECT_NEAR (rising.getValue(), 0.96f, 1e-6f);

    // A loud burst at full scale, then silence.
    QLX::FilmstripComponent falling;
    // Set before smoothing is turned on, so the fall starts from exactly 1. Each silent call then
    // removes 8 % of what is left: 0.92, then 0.92 * 0.92 = 0.8464.
    falling.setValue (MeterLaw::position (1.0f));
    falling.setSmoothing (true, 0.8f, 0.08f);
    falling.setValue (MeterLaw::position (0.0f));
    EXPECT_NEAR (falling.getValue(), 0.92f, 1e-6f);
    falling.setValue (MeterLaw::position (0.0f));
    EXPECT_NEAR (falling.getValue(), 0.8464f, 1e-6f);
}

struct ClipLamp : ::testing::Test
{
    juce::Image lit = RavlokImages::decode (RavlokImages::clipLampLit());
    juce::Image unlit = RavlokImages::decode (RavlokImages::clipLampUnlit());
    // Built from the two pictures above, which must stay declared first because members are
    // initialised in that order.
    QLX::ClippingIndicatorComponent lamp { lit, unlit };

    void SetUp() override
    {
        lamp.setHoldTicks (2000);
        lamp.setBounds (0, 0, lit.getWidth(), lit.getHeight());
    }

    // Image equality compares the shared pixel data, not the pixels, so this holds only if the
    // lamp returns the very picture it was given.
    bool showsLit() const { return lamp.getShownPicture() == lit; }
};

TEST_F (ClipLamp, PicturesAreTheLampArtwork)
{
    ASSERT_EQ (lit.getWidth(), 196);
    ASSERT_EQ (unlit.getHeight(), 196);
    EXPECT_FALSE (lamp.isLit());
    EXPECT_TRUE (lamp.getShownPicture() == unlit);
}

TEST_F (ClipLamp, FullScaleLightsAndJustBelowDoesNot)
{
    lamp.update (0.999f);
    EXPECT_FALSE (lamp.isLit());
    EXPECT_FALSE (showsLit());

    lamp.update (1.0f);
    EXPECT_TRUE (lamp.isLit());
    EXPECT_TRUE (showsLit());
    EXPECT_TRUE (lamp.isTimerRunning());
}

TEST_F (ClipLamp, StaysLitForTheHoldTimeThenGoesDark)
{
    lamp.update (1.2f);
    // Quiet again straight away: a latched lamp holds.
    lamp.update (0.1f);

    // The lamp must survive 1999 callbacks; the 2000th, after the loop, puts it out.
    for (int tick = 1; tick < 2000; ++tick)
    {
        lamp.timerCallback();
        ASSERT_TRUE (lamp.isLit()) << "tick " << tick;
    }
    lamp.timerCallback();
    EXPECT_FALSE (lamp.isLit());
    EXPECT_FALSE (showsLit());
    EXPECT_FALSE (lamp.isCountdownActive());
    EXPECT_FALSE (lamp.isTimerRunning());
}

TEST_F (ClipLamp, FurtherClipsWhileLitDoNotRestartTheHold)
{
    lamp.update (1.0f);
    for (int tick = 0; tick < 1500; ++tick)
        lamp.timerCallback();
    lamp.update (1.5f);
    // 2000 - 1500 leaves 500; a restarted hold would show 2000.
    EXPECT_EQ (lamp.getRemainingTicks(), 500);
}

TEST_F (ClipLamp, UnlatchedLampFollowsTheLevel)
{
    lamp.setLatched (false);
    lamp.update (1.0f);
    lamp.update (0.5f);
    EXPECT_FALSE (lamp.isLit());
}

TEST_F (ClipLamp, CentreClickClearsAndEdgeClickDoesNotReachIt)
{
    // Size is 84 (84.28 rounded) and the inset 25 (25.8 cut off). The clickable part lies strictly
    // between 25 and 59 in the lamp's coordinates, since the checks at exactly 25 and 59 must hit
    // the panel.
    const auto scale = 0.43f;
    const auto size = juce::roundToInt (196 * scale);
    const auto inset = (int) (60 * scale);
    lamp.setBounds (10, 10, size, size);
    lamp.setRestrictedHitArea (true, inset, inset);

    juce::Component panel;
    panel.setBounds (0, 0, 200, 200);
    panel.setVisible (true);
    panel.addAndMakeVisible (lamp);

    lamp.update (1.0f);
    ASSERT_TRUE (lamp.isLit());

    // Inside the border band: the click falls through to the panel.
    EXPECT_EQ (panel.getComponentAt (10 + inset, 10 + size / 2), &panel);
    EXPECT_EQ (panel.getComponentAt (10 + size / 2, 10 + size - inset), &panel);
    EXPECT_EQ (panel.getComponentAt (10 + 2, 10 + 2), &panel);

    const juce::Point<int> centre (10 + size / 2, 10 + size / 2);
    ASSERT_EQ (panel.getComponentAt (centre), &lamp);
    // mouseDown expects the lamp's own coordinates: (52, 52) less (10, 10) is (42, 42).
    lamp.mouseDown (mouseAt (lamp, (centre - lamp.getPosition()).toFloat()));
    EXPECT_FALSE (lamp.isLit());
    EXPECT_FALSE (showsLit());

    // The lamp belongs to the fixture and outlives this local panel, so it is detached first.
    panel.removeChildComponent (&lamp);
}

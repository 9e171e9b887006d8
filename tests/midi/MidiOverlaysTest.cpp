/*
 * Checks the two MIDI overlays without opening a window: the learning overlay's text, timer and
 * cancel button, and the row layout of the mappings overlay. The learning overlay goes from
 * listening to detected, then hides itself when its timer fires. Timer callbacks are called
 * directly, so no test waits for real time.
 */
#include "midi/QLXMidiLearnComponent.h"
#include "midi/QLXMidiMappingsComponent.h"

#include <gtest/gtest.h>

namespace juce
{
// JUCE's own message pump, to deliver a button's posted click.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

using juce::QLXMidiMapping;

namespace
{
// Builds a parameter binding as learning would deliver it; only the signal and number affect the
// detected text.
QLXMidiMapping learnt (int signal, int number)
{
    QLXMidiMapping m;
    m.type = 1;
    m.data1 = "paramMix";
    m.signal = signal;
    m.number = number;
    return m;
}
} // namespace

TEST (MidiLearnOverlay, ListensThenShowsWhatWasLearnt)
{
    struct Case
    {
        int signal, number;
        const char* text;
    };
    // Note names come from number / 12 - 2 for the octave and the remainder for the pitch: 61
    // gives octave 3, remainder 1, so C#3. Numbers above 127 get no name, and signal 0 gets no
    // prefix, but the spaces around them stay.
    const Case cases[] = {
        { 1, 7, "CC #7  detected" },
        { 2, 5, "PC #5  detected" },
        { 3, 61, "Note #61 (C#3) detected" },
        { 3, 60, "Note #60 (C3) detected" },
        { 3, 0, "Note #0 (C-2) detected" },
        { 3, 127, "Note #127 (G8) detected" },
        { 3, 200, "Note #200  detected" },
        { 0, 3, " #3  detected" },
    };

    juce::QLXMidiLearnComponent overlay;
    for (const auto& c : cases)
    {
        // The overlay is reused, and the previous round ended with it hidden.
        overlay.setVisible (true);
        overlay.startListening();
        EXPECT_EQ (overlay.getDisplayText(), "Listening...");
        // Listening has no time limit; the timer starts only once something is detected.
        EXPECT_FALSE (overlay.isTimerRunning());

        overlay.showLearnt (learnt (c.signal, c.number));
        EXPECT_TRUE (overlay.isDetected());
        EXPECT_EQ (overlay.getDisplayText(), c.text);
        EXPECT_TRUE (overlay.isTimerRunning());
        EXPECT_EQ (overlay.getTimerInterval(), 1500);

        overlay.timerCallback();
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FALSE (overlay.isTimerRunning());
    }
}

TEST (MidiLearnOverlay, CancelDisarmsThenHides)
{
    juce::QLXMidiLearnComponent overlay;
    overlay.setVisible (true);
    bool visibleWhenCancelled = false;
    int cancels = 0;
    overlay.onCancel = [&]
    {
        ++cancels;
        // Records the visibility during the callback, which must run before the overlay hides.
        visibleWhenCancelled = overlay.isVisible();
    };

    overlay.getCancelButton().triggerClick();
    // triggerClick only posts the click, so messages are delivered until the queue is empty, at
    // most 100 of them.
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
    EXPECT_EQ (cancels, 1);
    EXPECT_TRUE (visibleWhenCancelled);
    EXPECT_FALSE (overlay.isVisible());

    // Without a callback the button still hides the overlay.
    overlay.onCancel = nullptr;
    overlay.setVisible (true);
    // Called directly, so the effect is immediate and no message has to be delivered.
    overlay.buttonClicked (&overlay.getCancelButton());
    EXPECT_FALSE (overlay.isVisible());
}

TEST (MidiLearnOverlay, CancelButtonLayout)
{
    juce::QLXMidiLearnComponent overlay;
    overlay.setBounds (0, 0, 960, 658);
    const auto b = overlay.getCancelButton().getBounds();
    EXPECT_EQ (b.getWidth(), 96);
    EXPECT_EQ (b.getHeight(), 46);
    // 658 × 0.13 × 5.6 is about 479.02, cut to 479.
    EXPECT_EQ (b.getY(), (int) (658.0f * 0.13f * 5.6f));
    EXPECT_EQ (b.getX(), 0);
}

TEST (MidiMappingsOverlay, EmptyGridAndRowLayout)
{
    juce::QLXMidiMappingsComponent overlay;
    overlay.setBounds (0, 0, 960, 658);

    auto& viewport = overlay.getViewport();
    // Margins of 50 at the sides and 70 above and below: 960 - 100 = 860 and 658 - 140 = 518.
    EXPECT_EQ (viewport.getBounds(), juce::Rectangle<int> (50, 70, 860, 518));

    auto& grid = overlay.getGrid();
    EXPECT_EQ (grid.getNumRows(), 0);
    EXPECT_EQ (grid.getWidth(), 860);
    EXPECT_EQ (grid.getHeight(), 200);

    juce::Array<QLXMidiMapping> mappings;
    for (int i = 0; i < 20; ++i)
        mappings.add (learnt (1, i));
    grid.setMappings (mappings);

    // Rows 17 high (860 × 0.02) on a pitch of 20; 20 rows outgrow the 200 minimum.
    ASSERT_EQ (grid.getNumRows(), 20);
    EXPECT_EQ (grid.getHeight(), 400);
    EXPECT_EQ (grid.getRow (0)->getBounds(), juce::Rectangle<int> (0, 0, 860, 17));
    // The last row starts at 19 × 20 = 380.
    EXPECT_EQ (grid.getRow (19)->getBounds(), juce::Rectangle<int> (0, 380, 860, 17));
    EXPECT_EQ (dynamic_cast<juce::Label*> (grid.getRow (7))->getText(), "CC #7  paramMix");

    overlay.setBounds (0, 0, 1117, 766);
    EXPECT_EQ (grid.getWidth(), 1017);
    // The rows follow a resize without being set again: 1117 - 100 = 1017 wide, 1017 × 0.02 cut to
    // 20 high, and the same gap of 3 gives a pitch of 23.
    EXPECT_EQ (grid.getRow (1)->getBounds(), juce::Rectangle<int> (0, 23, 1017, 20));
}

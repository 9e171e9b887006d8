/*
 * Drives a real editor and processor through undo, redo, A/B compare, state restore and output
 * matching. Mouse events, key presses and menu actions are called directly on the components, then
 * the tests read parameter values, the edit history and the compare slots. History and slots
 * belong to the processor, while the editor's menu and toggle catch up in editorTimerTick, so
 * helpers tick before reading the menu. Clicks made with triggerClick are posted and take effect
 * only once deliverPostedMessages has run.
 */
#include "core/ParameterIds.h"
#include "core/PluginFolders.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/TorvanisRavlokAudioProcessorEditor.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace juce
{
// JUCE's own message pump; the tests deliver posted messages with it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
namespace id = ParameterIds;
using Editor = TorvanisRavlokAudioProcessorEditor;

// Stops when the queue is empty, or after 200 messages, so that messages which keep arriving can't
// hang a test.
void deliverPostedMessages()
{
    for (int i = 0; i < 200 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

// The position and the point of the press are separate here, because a slider works out a drag
// from the distance between them.
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods,
                          juce::Point<float> downAt, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, downAt, now, 1, dragged);
}

const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };

/** Press at one point, drag through the others, release at the last. */
void drag (juce::Component& c, std::initializer_list<juce::Point<float>> points, juce::ModifierKeys mods = leftButton)
{
    const auto start = *points.begin();
    c.mouseDown (mouseAt (c, start, mods, start));
    auto last = start;
    for (auto p : points)
    {
        if (p != start)
            c.mouseDrag (mouseAt (c, p, mods, start, true));
        last = p;
    }
    c.mouseUp (mouseAt (c, last, mods, start, last != start));
}

// The references point into the processor, so it is declared before them. The editor is declared
// last, and is destroyed before the processor it was made for.
struct UndoAndCompare : ::testing::Test
{
    juce::TemporaryFile root;
    TorvanisRavlokAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
    RavlokEditHistory& history = processor.getEditHistory();
    std::unique_ptr<Editor> editor;

    UndoAndCompare()
    {
        // The folder is redirected before the editor is built, so that the editor already sees the
        // temporary root.
        PluginFolders::setRootForTesting (root.getFile());
        editor = std::make_unique<Editor> (processor);
    }

    ~UndoAndCompare() override
    {
        // The editor goes first, while its folder still exists; then the folder is deleted and the
        // redirection is lifted for later tests.
        editor.reset();
        root.getFile().deleteRecursively();
        PluginFolders::setRootForTesting ({});
    }

    // The value in the parameter's own unit, not the normalised 0 to 1.
    float value (const juce::String& parameterID) { return tree.getRawParameterValue (parameterID)->load(); }

    /** The settings menu's item with this text or, with prefix, starting with it. */
    const juce::PopupMenu::Item* menuItem (const juce::String& text, bool prefix = false)
    {
        // The tick brings the item texts and enabled flags up to date with the history and slots.
        // The search covers the top level only, and the result points into the editor's menu, so
        // it should be used before the menu is refreshed again.
        editor->editorTimerTick();
        for (juce::PopupMenu::MenuItemIterator it (*editor->getSizeSelector().getRootMenu()); it.next();)
            if (prefix ? it.getItem().text.startsWith (text) : it.getItem().text == text)
                return &it.getItem();
        return nullptr;
    }

    bool isEnabled (const juce::String& text, bool prefix = false)
    {
        const auto* item = menuItem (text, prefix);
        if (item == nullptr)
        {
            // A missing item is reported as a failure of its own; otherwise a test expecting
            // "disabled" would pass without the item.
            ADD_FAILURE() << "no item " << text;
            return false;
        }
        return item->isEnabled;
    }

    void choose (const juce::String& text)
    {
        const auto* item = menuItem (text);
        ASSERT_NE (item, nullptr) << text;
        ASSERT_TRUE (item->isEnabled) << text;
        // Runs the item's callback directly, without opening a popup. The assertions above leave
        // only this helper when they fail, and the calling test goes on.
        item->action();
    }

    // Returns whether the editor consumed the key.
    bool press (int key, int modifiers) { return editor->keyPressed (juce::KeyPress (key, juce::ModifierKeys (modifiers), 0)); }
};
} // namespace

TEST_F (UndoAndCompare, EveryWayAControlChangesAValueIsOneStep)
{
    auto& heat = editor->getSlider (id::paramHeat);
    auto& gain = editor->getSlider (id::paramEQLowShelfGain);
    auto& clipMode = editor->getSlider (id::paramClipMode);

    struct Case
    {
        const char* what;
        std::function<void()> act;
        const char* step;
    };
    // Sets Heat as a host would, with no gesture around it. The value is given in Heat's own unit
    // and normalised here.
    auto heatAt = [this] (float v)
    {
        auto* p = tree.getParameter (id::paramHeat);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    };
    const Case cases[] = {
        { "a knob drag", [&]
          { drag (heat, { { 60, 60 }, { 60, 40 }, { 60, 20 }, { 60, 10 } }); },
          "Heat" },
        { "a Ctrl-click reset", [&]
          { drag (heat, { { 60, 60 } }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)); },
          "Heat" },
        { "a switch click", [&]
          { drag (clipMode, { { 20, 20 } }); },
          "Clip - Mode" },
        { "a power button click", [&]
          { editor->getPowerButton (Editor::heatPower).triggerClick(); deliverPostedMessages(); },
          "Heat - Bypass" },
        { "a mode choice", [&]
          { editor->getModeSelector (1).getComboBox().setSelectedItemIndex (2, juce::sendNotificationSync); },
          "Heat - Mode" },
        { "a text entry", [&]
          {
              gain.mouseDoubleClick (mouseAt (gain, { 40, 40 }, leftButton, { 40, 40 }));
              // Without this, the reset and the typed value could count as two steps, and the
              // check below wants exactly one.
              history.clear(); // the double-click's own reset to the default, already there
              gain.getTextEditor().setText ("-7");
              gain.getTextEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
              deliverPostedMessages();
          },
          "EQ - Low Shelf Gain" },
    };

    for (const auto& c : cases)
    {
        heatAt (40.0f); // as automation left it, so that a reset changes it
        history.clear();
        // Every parameter is recorded, not just the one being edited, so that an edit or undo that
        // also moves another control is caught.
        const auto before = processor.getParameters();
        std::vector<float> values;
        for (auto* p : before)
            values.push_back (p->getValue());

        c.act();

        EXPECT_EQ (history.getNumUndoSteps(), 1) << c.what;
        EXPECT_EQ (history.getUndoName(), c.step) << c.what;
        // Undo must bring back the exact normalised values, hence the plain equality below.
        ASSERT_TRUE (history.undo()) << c.what;
        for (int i = 0; i < before.size(); ++i)
            EXPECT_EQ (before[i]->getValue(), values[(size_t) i]) << c.what << ": " << before[i]->getName (64);
    }
    // The text entry case typed -7 and its undo took it back, so the gain ends at 0.
    EXPECT_EQ (value (id::paramEQLowShelfGain), 0.0f);
}

TEST_F (UndoAndCompare, AFilterDragIsOneStepOnItsThumbOnly)
{
    auto& filter = editor->getFilterSlider();
    // Gives the slider a known width, since the drag below uses fixed coordinates: it starts at x
    // = 2, by the left end where the HPF thumb rests.
    filter.setSize (415, 80);

    // Counts both the begin and the end of a gesture, so one complete gesture would show as 2.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool) override { ++gestures; }
        int gestures = 0;
    } lpfGestures;
    auto* lpf = tree.getParameter (id::paramFilterLpf);
    lpf->addListener (&lpfGestures);

    drag (filter, { { 2, 40 }, { 40, 40 }, { 90, 40 }, { 120, 40 } });
    deliverPostedMessages(); // the slider's late notice of the last move
    // Removed only after the late messages have arrived, so a gesture they open on the LPF is
    // counted too. It also has to go before the local listener does.
    lpf->removeListener (&lpfGestures);

    EXPECT_GT (value (id::paramFilterHpf), 20.0f);
    EXPECT_EQ (value (id::paramFilterLpf), 20000.0f);
    // An unchanged LPF value is not enough: a host may record an empty gesture as automation, so
    // none may be opened.
    EXPECT_EQ (lpfGestures.gestures, 0);
    EXPECT_EQ (history.getNumUndoSteps(), 1);
    EXPECT_EQ (history.getUndoName(), "Filter - HPF");
}

TEST_F (UndoAndCompare, MenuItemsNameTheStepsAndAreDisabledWithNothingToDo)
{
    EXPECT_NE (menuItem ("Undo"), nullptr);
    EXPECT_NE (menuItem ("Redo"), nullptr);
    // With an empty history the items carry no step name, so the exact text matches.
    EXPECT_FALSE (isEnabled ("Undo"));
    EXPECT_FALSE (isEnabled ("Redo"));

    drag (editor->getSlider (id::paramHeat), { { 60, 60 }, { 60, 20 } });
    const auto heat = value (id::paramHeat);
    ASSERT_GT (heat, 0.0f);
    EXPECT_NE (menuItem ("Undo Heat"), nullptr);

    choose ("Undo Heat");
    EXPECT_EQ (value (id::paramHeat), 0.0f);
    // Matched by prefix, so the check doesn't depend on whether a step name follows the word.
    EXPECT_FALSE (isEnabled ("Undo", true));

    choose ("Redo Heat");
    EXPECT_EQ (value (id::paramHeat), heat);
    EXPECT_FALSE (isEnabled ("Redo", true));
}

TEST_F (UndoAndCompare, KeysUndoAndRedo)
{
    drag (editor->getSlider (id::paramPunch), { { 60, 60 }, { 60, 20 } });
    const auto punch = value (id::paramPunch);
    ASSERT_GT (punch, 0.0f);

    // Ctrl on Windows and Linux, Cmd on macOS.
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const struct
    {
        int key, modifiers;
        // The presses build on each other: one step is undone and redone, so Punch moves between 0
        // and the dragged value. Both letter cases of Z have to work.
        float expected;
    } presses[] = {
        { 'Z', command, 0.0f },
        { 'Z', command | shift, punch },
        { 'z', command, 0.0f },
        { 'Y', command, punch },
    };

    for (const auto& p : presses)
    {
        EXPECT_TRUE (press (p.key, p.modifiers));
        EXPECT_EQ (value (id::paramPunch), p.expected);
    }

    // Plain letters are left to whoever else wants them.
    EXPECT_FALSE (press ('z', 0));
    EXPECT_EQ (value (id::paramPunch), punch);
    // Without keyboard focus the shortcuts would not reach the editor in a host.
    EXPECT_TRUE (editor->getWantsKeyboardFocus());
}

TEST_F (UndoAndCompare, TheToggleSwitchesSlotsAndShowsTheActiveOne)
{
    auto& toggle = editor->getCompareToggle();
    auto* heat = tree.getParameter (id::paramHeat);
    heat->setValueNotifyingHost (heat->convertTo0to1 (30.0f));

    EXPECT_EQ (toggle.getTitle(), "A/B compare");
    EXPECT_FALSE (toggle.isBActive());
    // Nothing has been stored in B yet, so there is nothing to copy from it.
    EXPECT_FALSE (isEnabled ("Copy B to A"));

    toggle.triggerClick();
    deliverPostedMessages();
    EXPECT_TRUE (toggle.isBActive());
    EXPECT_EQ (processor.getCompareSlots().getActiveSlot(), RavlokCompareSlots::slotB);
    EXPECT_NE (menuItem ("Switch to A"), nullptr);
    EXPECT_TRUE (isEnabled ("Copy B to A"));

    // A is left at 30 and B now gets 70, so the value of Heat tells which slot is in use.
    heat->setValueNotifyingHost (heat->convertTo0to1 (70.0f));
    choose ("Switch to A");
    EXPECT_FALSE (toggle.isBActive());
    EXPECT_EQ (value (id::paramHeat), 30.0f);

    // Undoing the switch goes back to B, and the toggle shows it.
    EXPECT_TRUE (press ('z', juce::ModifierKeys::commandModifier));
    // The undo changes the slots in the processor; the toggle is read after a tick, which lets it
    // follow.
    editor->editorTimerTick();
    EXPECT_TRUE (toggle.isBActive());
    EXPECT_EQ (value (id::paramHeat), 70.0f);

    choose ("Copy A to B");
    // B is the active slot here, so copying A into it changes the live value from 70 to 30 at
    // once.
    EXPECT_EQ (value (id::paramHeat), 30.0f);
}

TEST_F (UndoAndCompare, HistoryAndSlotsOutliveTheEditor)
{
    drag (editor->getSlider (id::paramHeat), { { 60, 60 }, { 60, 20 } });
    editor->getCompareToggle().triggerClick();
    deliverPostedMessages();
    // The drag and the switch are one step each.
    ASSERT_EQ (history.getNumUndoSteps(), 2);

    // The new editor is built before the old one is destroyed, so two briefly share the processor.
    // Neither event may add a step or change the slot.
    editor = std::make_unique<Editor> (processor);
    // Read before any tick, so the toggle must take the slot from the processor while the editor
    // is being built.
    EXPECT_TRUE (editor->getCompareToggle().isBActive());
    EXPECT_NE (menuItem ("Undo A/B switch"), nullptr);
    EXPECT_EQ (history.getNumUndoSteps(), 2);
}

TEST_F (UndoAndCompare, AutomationDuringADragStaysOutOfItsStep)
{
    auto& heatSlider = editor->getSlider (id::paramHeat);
    auto* punch = tree.getParameter (id::paramPunch);
    const juce::Point<float> start (60, 60), end (60, 20);

    // Sent by hand rather than through drag(), because the gesture has to stay open while the
    // automation arrives.
    heatSlider.mouseDown (mouseAt (heatSlider, start, leftButton, start));
    heatSlider.mouseDrag (mouseAt (heatSlider, { 60, 40 }, leftButton, start, true));

    // The host plays Punch's automation while the user holds Heat.
    std::thread audio ([punch]
                       { punch->setValueNotifyingHost (punch->convertTo0to1 (80.0f)); });
    // Joining at once fixes the order: Punch changes on another thread, but surely between the two
    // drag moves.
    audio.join();

    heatSlider.mouseDrag (mouseAt (heatSlider, end, leftButton, start, true));
    heatSlider.mouseUp (mouseAt (heatSlider, end, leftButton, start, true));
    const auto heat = value (id::paramHeat);
    ASSERT_GT (heat, 0.0f);

    ASSERT_EQ (history.getNumUndoSteps(), 1);
    EXPECT_EQ (history.getUndoName(), "Heat");

    // Undo writes back Heat alone: rewriting Punch inside a gesture would be
    // recorded by a host in touch or latch mode as new automation.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool) override { ++gestures; }
        int gestures = 0;
    } punchGestures;
    // Attached after the drag, so that only gestures caused by undo and redo are counted.
    punch->addListener (&punchGestures);

    ASSERT_TRUE (history.undo());
    EXPECT_EQ (value (id::paramHeat), 0.0f);
    EXPECT_EQ (value (id::paramPunch), 80.0f);

    ASSERT_TRUE (history.redo());
    EXPECT_EQ (value (id::paramHeat), heat);
    EXPECT_EQ (value (id::paramPunch), 80.0f);

    punch->removeListener (&punchGestures);
    EXPECT_EQ (punchGestures.gestures, 0);
}

TEST_F (UndoAndCompare, ARestoredStateForgetsTheEditsBeforeItAndIsSlotA)
{
    juce::MemoryBlock state;
    // Taken before any edit, so each restore below goes back to the values the fixture started
    // with.
    processor.getStateInformation (state);
    const auto restoredHeat = value (id::paramHeat), restoredPunch = value (id::paramPunch);
    auto& heatSlider = editor->getSlider (id::paramHeat);
    const juce::Point<float> start (60, 60), end (60, 20);

    const struct
    {
        const char* what;
        bool switchToB, dragOpen, onAnotherThread;
    } cases[] = {
        { "while B is active", true, false, false },
        { "while a drag is open", false, true, false },
        { "on another thread, while B is active and a drag is open", true, true, true },
    };

    for (const auto& c : cases)
    {
        // Gives each case at least one step for the restore to forget.
        drag (editor->getSlider (id::paramPunch), { start, end });
        if (c.switchToB)
            processor.getCompareSlots().switchSlot();
        if (c.dragOpen)
        {
            // Leaves Heat's gesture open across the restore; the matching mouseUp comes after it.
            heatSlider.mouseDown (mouseAt (heatSlider, start, leftButton, start));
            heatSlider.mouseDrag (mouseAt (heatSlider, end, leftButton, start, true));
        }
        ASSERT_GT (history.getNumUndoSteps(), 0) << c.what;

        if (c.onAnotherThread)
        {
            std::thread host ([&]
                              { processor.setStateInformation (state.getData(), (int) state.getSize()); });
            host.join();
            // A restore from another thread leaves part of the forgetting to the message thread.
            // In the other cases the test's own thread restores, and no such call is made.
            processor.forgetEditsOfAnEarlierState(); // what the message thread's timer does
        }
        else
        {
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }

        if (c.dragOpen)
            heatSlider.mouseUp (mouseAt (heatSlider, end, leftButton, start, true));

        // The drag's end makes no step: its undo would revert the restore.
        EXPECT_EQ (history.getNumUndoSteps(), 0) << c.what;
        EXPECT_EQ (history.getNumRedoSteps(), 0) << c.what;
        EXPECT_FALSE (history.undo()) << c.what;
        EXPECT_EQ (processor.getCompareSlots().getActiveSlot(), RavlokCompareSlots::slotA) << c.what;
        EXPECT_FALSE (processor.getCompareSlots().holdsSettings (RavlokCompareSlots::slotB)) << c.what;

        editor->editorTimerTick();
        EXPECT_FALSE (editor->getCompareToggle().isBActive()) << c.what;

        // Whatever the drag set after the restore, the rest is the restored state.
        EXPECT_EQ (value (id::paramPunch), restoredPunch) << c.what;
        // With an open drag, Heat may end at the dragged value, so it is compared only in the case
        // without one.
        EXPECT_TRUE (c.dragOpen || value (id::paramHeat) == restoredHeat) << c.what;

        // An open drag may have left Heat changed. Putting it back and clearing the history gives
        // the next case the same start.
        TestSignals::setParameter (tree, id::paramHeat, restoredHeat);
        history.clear();
    }
}

TEST_F (UndoAndCompare, ARefusedStateKeepsTheHistory)
{
    drag (editor->getSlider (id::paramHeat), { { 60, 60 }, { 60, 20 } });
    processor.getCompareSlots().switchSlot();
    ASSERT_EQ (history.getNumUndoSteps(), 2);

    const char garbage[] = "not a state of anything";
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    // Confirms that the data was really refused; had it been accepted, the checks below would test
    // the wrong thing.
    ASSERT_NE (processor.getLastStateRefusal(), "");
    // Must do nothing here: only a restore that succeeded makes earlier edits obsolete.
    processor.forgetEditsOfAnEarlierState();

    EXPECT_EQ (history.getNumUndoSteps(), 2);
    EXPECT_EQ (history.getUndoName(), "A/B switch");
    EXPECT_EQ (processor.getCompareSlots().getActiveSlot(), RavlokCompareSlots::slotB);
}

TEST_F (UndoAndCompare, AStateRestoredOnAnotherThreadWhileTheEditorEdits)
{
    // Run under ThreadSanitizer in the test script: the host restores on a
    // thread of its own while the user drags, undoes and switches slots.
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    std::atomic<bool> done { false };

    std::thread host ([&]
                      {
        for (int i = 0; i < 40; ++i)
            processor.setStateInformation (state.getData(), (int) state.getSize());
        done = true; });

    const auto controls = { id::paramHeat, id::paramPunch, id::paramClip };
    int round = 0;
    // Runs at least ten rounds even if the host thread finishes first. Nothing is checked inside
    // the loop, because the outcome of each round depends on how the threads interleave.
    while (! done || round < 10)
    {
        for (const auto& parameterID : controls)
            drag (editor->getSlider (parameterID), { { 60, 60 }, { 60, (float) (20 + round % 30) } });
        // The end point moves from y = 20 to 49 and starts over after 30 rounds, so successive
        // drags set different values.
        history.undo();
        if (round % 3 == 0)
            processor.getCompareSlots().switchSlot();
        editor->editorTimerTick();
        processor.forgetEditsOfAnEarlierState();
        ++round;
    }
    host.join();

    // The last restore is forgotten like any other once the timer has run.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (history.getNumUndoSteps(), 0);
    EXPECT_EQ (processor.getCompareSlots().getActiveSlot(), RavlokCompareSlots::slotA);
}

TEST_F (UndoAndCompare, MatchOutputLevelWaitsForAudioAndIsOneStep)
{
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    // With the modules off, the 4 dB at the input is the only level change set up here, so
    // matching must put Output at -4 dB.
    TestSignals::switchAllModulesOff (tree);
    TestSignals::setParameter (tree, id::paramIn, 4.0f);
    history.clear();

    auto helpTextOfItem = [this]
    {
        // The fallback text makes a missing item fail the check with a readable message instead of
        // dereferencing null.
        const auto* item = menuItem ("Match output level");
        return item != nullptr && item->customComponent != nullptr
                   ? editor->getHelpLine().getTextFor (*item->customComponent)
                   : juce::String ("no item");
    };
    auto outputKnobOffersIt = [this]
    {
        // The knob's own menu is a second way to the same command, and must be enabled and
        // disabled together with the settings menu.
        auto& menu = editor->getSlider (id::paramOut).buildParameterMenu();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == "Match output level")
                return it.getItem().isEnabled;
        ADD_FAILURE() << "the Output knob's menu has no Match output level";
        return false;
    };

    // Before any audio: disabled, and the help line says what it waits for.
    EXPECT_FALSE (isEnabled ("Match output level"));
    EXPECT_TRUE (helpTextOfItem().contains ("three seconds")) << helpTextOfItem();
    EXPECT_FALSE (outputKnobOffersIt());

    // Four seconds of noise, more than the three that the help line asks for.
    auto audio = TestSignals::noise (2, 48000 * 4, 0.3f);
    TestSignals::processInBlocks (processor, audio, 512);

    EXPECT_TRUE (isEnabled ("Match output level"));
    EXPECT_TRUE (helpTextOfItem().startsWith ("Match output level: sets Output")) << helpTextOfItem();
    EXPECT_TRUE (outputKnobOffersIt());

    choose ("Match output level");
    EXPECT_EQ (value (id::paramOut), -4.0f);
    // The knob has to follow the parameter, not just the processor's value.
    EXPECT_EQ (editor->getSlider (id::paramOut).getValue(), -4.0);
    EXPECT_NE (menuItem ("Undo match output level"), nullptr);
    EXPECT_FALSE (isEnabled ("Match output level")); // until audio at the new level has played

    choose ("Undo match output level");
    // A single undo takes Output back to 0, so the match was recorded as one step.
    EXPECT_EQ (value (id::paramOut), 0.0f);
}

/*
 * Checks which parameter changes become undo steps and what undoing or redoing them restores. The
 * tests act as the editor, a host or a MIDI controller would, then compare the history's step
 * counts and names with the parameter values and the preset manager's state. A gesture on the
 * message thread opens a step and its end closes it, while value changes without a gesture are
 * left out. Preset loads and compare-slot switches enter the same history as single steps, which
 * also carry the current preset's path and changed mark.
 */
#include "core/ParameterIds.h"
#include "presets/PresetTestFixture.h"
#include "presets/TorvanisRavlokPresetMenuComponent.h"

#include <thread>

namespace
{
namespace id = ParameterIds;

struct EditHistory : PresetTestFixture
{
    RavlokEditHistory& history() { return processor->getEditHistory(); }
    // The ID must belong to an existing parameter: getParameter returns null for an unknown one,
    // and the result is dereferenced at once.
    juce::RangedAudioParameter& parameter (const juce::String& parameterID) { return *tree().getParameter (parameterID); }

    /** What a control of the editor does: one gesture around its value changes. */
    void edit (const juce::String& parameterID, std::initializer_list<float> values)
    {
        auto& p = parameter (parameterID);
        p.beginChangeGesture();
        // Values are given in the parameter's own units, such as 8000 for a filter frequency, and
        // converted to the 0 to 1 range that the host interface uses.
        for (auto v : values)
            p.setValueNotifyingHost (p.convertTo0to1 (v));
        p.endChangeGesture();
    }

    // The braces select the list overload; a plain float would make this function call itself.
    void edit (const juce::String& parameterID, float v) { edit (parameterID, { v }); }

    /** What a host's automation does: the value and its listeners, no gesture. */
    void automate (const juce::String& parameterID, float v)
    {
        auto& p = parameter (parameterID);
        // setValue on its own does not call the parameter's listeners, so the message has to be
        // sent separately.
        p.setValue (p.convertTo0to1 (v));
        p.sendValueChangedMessageToListeners (p.getValue());
    }
};

/** Counts the gestures a host would see on one parameter. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    // Starts and ends are counted apart, so a gesture left open or closed twice shows up as
    // unequal counts.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    int begun = 0, ended = 0;
};
} // namespace

TEST_F (EditHistory, AGestureIsOneStepNamedAfterItsParameter)
{
    // Three values inside one gesture: undo must skip 25 and 10 and return straight to the 0 from
    // before the gesture, and redo must go straight to 40.
    edit (id::paramHeat, { 10.0f, 25.0f, 40.0f });

    EXPECT_EQ (history().getNumUndoSteps(), 1);
    EXPECT_EQ (history().getUndoName(), "Heat");
    EXPECT_FALSE (history().canRedo());

    ASSERT_TRUE (history().undo());
    EXPECT_EQ (value (id::paramHeat), 0.0f);
    EXPECT_EQ (history().getRedoName(), "Heat");

    ASSERT_TRUE (history().redo());
    EXPECT_EQ (value (id::paramHeat), 40.0f);
    EXPECT_FALSE (history().canRedo());
}

TEST_F (EditHistory, AGestureThatChangesNothingIsNoStep)
{
    // Heat moves to 30 but ends on its starting value of 0, so what counts is the difference
    // between the gesture's two ends, not the movement between them.
    edit (id::paramHeat, { 30.0f, 0.0f });
    EXPECT_FALSE (history().canUndo());
}

TEST_F (EditHistory, OverlappingGesturesMakeOneStep)
{
    auto& hpf = parameter (id::paramFilterHpf);
    auto& lpf = parameter (id::paramFilterLpf);
    hpf.beginChangeGesture();
    lpf.beginChangeGesture();
    hpf.setValueNotifyingHost (hpf.convertTo0to1 (200.0f));
    // LPF's gesture is still open here, so the step may not close yet. It closes when the last
    // gesture ends, holds both parameters, and takes the name of HPF, which began first.
    hpf.endChangeGesture();
    lpf.setValueNotifyingHost (lpf.convertTo0to1 (8000.0f));
    lpf.endChangeGesture();

    ASSERT_EQ (history().getNumUndoSteps(), 1);
    EXPECT_EQ (history().getUndoName(), "Filter - HPF");
    history().undo();
    EXPECT_FLOAT_EQ (value (id::paramFilterHpf), 20.0f);
    EXPECT_FLOAT_EQ (value (id::paramFilterLpf), 20000.0f);
}

TEST_F (EditHistory, AutomationAndMidiNeverMakeSteps)
{
    automate (id::paramHeat, 50.0f);

    // MIDI dispatch sets values without a gesture.
    auto& punch = parameter (id::paramPunch);
    punch.setValueNotifyingHost (0.5f);

    // Automation on the audio thread, even inside a gesture of its own.
    std::thread audio ([this]
                       {
                           auto& body = parameter (id::paramBody);
                           body.beginChangeGesture();
                           body.setValueNotifyingHost (0.7f);
                           body.endChangeGesture(); });
    // Joining before the checks means the other thread's changes are complete and nothing is read
    // while it still writes.
    audio.join();

    EXPECT_FALSE (history().canUndo());
    // Shows that the automated value did arrive, so the empty history is not just the result of a
    // change that never happened.
    EXPECT_EQ (value (id::paramHeat), 50.0f);
}

TEST_F (EditHistory, UndoLeavesWhatAutomationMovedSinceAlone)
{
    edit (id::paramHeat, 30.0f);
    automate (id::paramPunch, 70.0f);

    // The step may restore only the parameter it changed. Putting back every value from before the
    // edit would also throw away Punch's automated 70.
    history().undo();
    EXPECT_EQ (value (id::paramHeat), 0.0f);
    EXPECT_EQ (value (id::paramPunch), 70.0f);
}

TEST_F (EditHistory, KeepsTheLatestHundredStepsAndUndoesThemInOrder)
{
    // Even steps give 40 to 46 and odd steps 60 to 66, so neighbours always differ and none is
    // dropped as an unchanged gesture. The last edit sets 43, since 150 % 7 is 3.
    for (int i = 1; i <= 150; ++i)
        edit (id::paramMix, (float) (i % 2 == 0 ? 40 : 60) + (float) (i % 7));

    ASSERT_EQ (RavlokEditHistory::maxSteps, 100);
    EXPECT_EQ (history().getNumUndoSteps(), 100);

    std::vector<float> seen;
    // undo returns false once no step is left, which ends the loop; seen then holds the value
    // after each undo, newest step first.
    while (history().undo())
        seen.push_back (value (id::paramMix));

    ASSERT_EQ (seen.size(), 100u);
    // The last undo goes back to the value before step 51, which step 50 set.
    EXPECT_EQ (seen.back(), (float) (50 % 2 == 0 ? 40 : 60) + (float) (50 % 7));
    // The first undo removes step 150 and shows what step 149 set: 60 + 2 = 62. The oldest one
    // kept leads back to 40 + 1 = 41.
    EXPECT_EQ (seen.front(), (float) (149 % 2 == 0 ? 40 : 60) + (float) (149 % 7));
    EXPECT_EQ (history().getNumRedoSteps(), 100);
}

TEST_F (EditHistory, ANewEditClearsRedo)
{
    edit (id::paramHeat, 30.0f);
    edit (id::paramPunch, 20.0f);
    history().undo();
    ASSERT_TRUE (history().canRedo());

    // The undone step was on Punch, yet an edit of Body discards it: redo is cleared whichever
    // parameter the new edit touches.
    edit (id::paramBody, 10.0f);
    EXPECT_FALSE (history().canRedo());
    EXPECT_EQ (history().getUndoName(), "Body");
    EXPECT_FALSE (history().redo());
}

TEST_F (EditHistory, UndoAndRedoAreGesturesForTheHostButNoNewSteps)
{
    edit (id::paramHeat, 30.0f);

    GestureCounter counter;
    auto& heat = parameter (id::paramHeat);
    heat.addListener (&counter);
    history().undo();
    history().redo();
    // The counter is a local that goes away before the processor does, so it must not stay
    // registered.
    heat.removeListener (&counter);

    // One gesture for the undo and one for the redo. Neither is recorded as an edit, so the step
    // count below remains 1.
    EXPECT_EQ (counter.begun, 2);
    EXPECT_EQ (counter.ended, 2);
    EXPECT_EQ (history().getNumUndoSteps(), 1);
}

TEST_F (EditHistory, UndoWaitsUntilAGestureEnds)
{
    edit (id::paramHeat, 30.0f);

    auto& punch = parameter (id::paramPunch);
    punch.beginChangeGesture();
    punch.setValueNotifyingHost (0.4f);
    // Refused while Punch is being moved: undo returns false and leaves the Heat step in place, so
    // both steps exist once the gesture ends.
    EXPECT_FALSE (history().undo());
    punch.endChangeGesture();

    EXPECT_EQ (history().getNumUndoSteps(), 2);
    EXPECT_TRUE (history().undo());
    EXPECT_EQ (value (id::paramPunch), 0.0f);
}

TEST_F (EditHistory, AGestureLeftOpenCanBeClosed)
{
    auto& punch = parameter (id::paramPunch);
    punch.beginChangeGesture();
    punch.setValueNotifyingHost (0.4f);
    // Closes the step as if the control had been released, keeping the value reached so far. The
    // gesture's real end may still arrive afterwards.
    history().endOpenGestures();
    EXPECT_EQ (history().getNumUndoSteps(), 1);
    EXPECT_EQ (history().getUndoName(), "Punch");

    // The late end of the gesture makes no second step.
    punch.endChangeGesture();
    EXPECT_EQ (history().getNumUndoSteps(), 1);
    EXPECT_TRUE (history().undo());
    EXPECT_EQ (value (id::paramPunch), 0.0f);
}

TEST_F (EditHistory, UndoAndRedoMarkThePresetChangedAsAnEditDoes)
{
    edit (id::paramHeat, 30.0f);
    // The edit has already set the mark, so it is cleared here and again before the redo;
    // otherwise the checks would pass without either one setting it.
    manager().setChanged (false);

    history().undo();
    EXPECT_TRUE (manager().isChanged());

    manager().setChanged (false);
    history().redo();
    EXPECT_TRUE (manager().isChanged());
}

TEST_F (EditHistory, APresetLoadIsOneStep)
{
    const auto file = writePreset (root().getChildFile ("User/Bank 1/Loud.torvanis"),
                                   { { id::paramHeat, 60.0f }, { id::paramClip, 35.0f }, { id::paramHeatMode, 2.0f } });
    // Punch is not among the values given for the preset, so this edit shows that a load also
    // moves parameters not listed there: to 0 when loaded, back to 25 on undo.
    edit (id::paramPunch, 25.0f);

    manager().loadPreset (file);
    ASSERT_EQ (value (id::paramHeat), 60.0f);
    EXPECT_EQ (history().getNumUndoSteps(), 2);
    EXPECT_EQ (history().getUndoName(), "preset load");

    history().undo();
    EXPECT_EQ (value (id::paramHeat), 0.0f);
    EXPECT_EQ (value (id::paramClip), 0.0f);
    EXPECT_EQ (value (id::paramHeatMode), 0.0f);
    // The preset's own values replaced the edit, and undoing the load brings it back.
    EXPECT_EQ (value (id::paramPunch), 25.0f);
    EXPECT_TRUE (manager().isChanged());

    history().redo();
    EXPECT_EQ (value (id::paramHeat), 60.0f);
    EXPECT_EQ (value (id::paramPunch), 0.0f);
}

TEST_F (EditHistory, AHostStateStartsANewHistory)
{
    edit (id::paramHeat, 30.0f);
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    // The restored state equals the current one, so no value moves, but the earlier steps are
    // dropped all the same.
    processor->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FALSE (history().canUndo());
    EXPECT_EQ (value (id::paramHeat), 30.0f);
}

TEST_F (EditHistory, UndoAndRedoOfAPresetLoadNameThatPresetAgain)
{
    const auto first = writePreset (root().getChildFile ("User/Bank 1/First.torvanis"), { { id::paramHeat, 10.0f } });
    const auto second = writePreset (root().getChildFile ("User/Bank 1/Second.torvanis"), { { id::paramHeat, 60.0f } });
    // Created before the loads, so its label has to follow the manager through each load, undo and
    // redo.
    TorvanisRavlokPresetMenuComponent bar (manager());

    ASSERT_TRUE (manager().loadPreset (first));
    edit (id::paramPunch, 25.0f);
    ASSERT_TRUE (manager().isChanged());
    ASSERT_TRUE (manager().loadPreset (second));

    // Undoing the load brings back the edited First, named and marked as it was.
    ASSERT_TRUE (history().undo());
    EXPECT_EQ (value (id::paramHeat), 10.0f);
    EXPECT_EQ (manager().getCurrentPresetPath(), first.getFullPathName());
    EXPECT_TRUE (manager().isChanged());
    EXPECT_EQ (bar.getNameLabel().getText(), "First");

    ASSERT_TRUE (history().redo());
    EXPECT_EQ (value (id::paramHeat), 60.0f);
    EXPECT_EQ (manager().getCurrentPresetPath(), second.getFullPathName());
    // The changed mark travels with the step in both directions: set for the edited First, clear
    // for the freshly loaded Second.
    EXPECT_FALSE (manager().isChanged());
    EXPECT_EQ (bar.getNameLabel().getText(), "Second");
}

TEST_F (EditHistory, EachCompareSlotNamesItsOwnPreset)
{
    const auto first = writePreset (root().getChildFile ("User/Bank 1/First.torvanis"), { { id::paramHeat, 10.0f } });
    const auto second = writePreset (root().getChildFile ("User/Bank 1/Second.torvanis"), { { id::paramHeat, 60.0f } });
    auto& slots = processor->getCompareSlots();
    TorvanisRavlokPresetMenuComponent bar (manager());

    ASSERT_TRUE (manager().loadPreset (first));

    // B starts as a copy of A, First unchanged; then it loads Second and is edited.
    slots.switchSlot();
    EXPECT_EQ (manager().getCurrentPresetPath(), first.getFullPathName());
    EXPECT_FALSE (manager().isChanged());
    ASSERT_TRUE (manager().loadPreset (second));
    edit (id::paramPunch, 25.0f);

    // The cases run in order and each starts where the previous one ended. After the two switches
    // B is active, so undoing the latest switch leads to A with First, and redoing it returns to B
    // with the edited Second.
    const struct
    {
        const char* step;
        // The switch cases return true themselves, so only undo and redo can report a failure
        // here.
        std::function<bool()> run;
        const juce::File& preset;
        bool changed;
    } cases[] = {
        { "switch to A", [&]
          { slots.switchSlot(); return true; },
          first, false },
        { "switch to B", [&]
          { slots.switchSlot(); return true; },
          second, true },
        { "undo the switch", [&]
          { return history().undo(); },
          first, false },
        { "redo the switch", [&]
          { return history().redo(); },
          second, true },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (c.run()) << c.step;
        EXPECT_EQ (manager().getCurrentPresetPath(), c.preset.getFullPathName()) << c.step;
        EXPECT_EQ (manager().isChanged(), c.changed) << c.step;
        EXPECT_EQ (bar.getNameLabel().getText(), c.preset.getFileNameWithoutExtension()) << c.step;
    }
}

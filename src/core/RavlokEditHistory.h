#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** The undo history of one plug-in instance: what the user changed in the
    editor, step by step.

    A step runs from the start of the first change gesture to the end of the
    last one: a knob drag, a click, a text entry. It holds only the parameters
    whose gesture was open meanwhile, so automation that moves another
    parameter during a drag is not written back by its undo. Gestures come
    from the editor only (hosts and MIDI set values without them), so
    automation and MIDI never make a step. Larger edits (a preset load, an
    A/B switch) are recorded as one step with an Action, which holds every
    parameter that changed.

    Undo and redo set the recorded values through the parameters, each one
    inside a gesture of its own, so hosts record them like any edit.

    Message thread only. The parameters' value callback, which the host may
    call on the audio thread, does nothing.
*/
class RavlokEditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    explicit RavlokEditHistory (juce::AudioProcessor& processor);
    ~RavlokEditHistory() override;

    /** Which preset the settings are, and whether they changed since: what
        the preset bars show. Each step keeps it from before and after; undo
        and redo of a step that named another preset bring it back with the
        values, and the A/B slots keep one each. */
    struct PresetMark
    {
        juce::String path;
        bool changed = false;
    };

    /** How the mark is read and shown again (the processor's preset manager);
        without them steps keep no mark. */
    void setPresetMarkAccess (std::function<PresetMark()> read, std::function<void (const PresetMark&)> show);
    PresetMark readPresetMark() const;
    void showPresetMark (const PresetMark&);

    /** The oldest steps are dropped beyond this many. */
    static constexpr int maxSteps = 100;

    /** Records everything that changes while it exists as one step. Gestures
        made meanwhile belong to it. */
    class Action
    {
    public:
        Action (RavlokEditHistory&, const juce::String& name);
        ~Action();

        /** Replaces undoing and redoing by setting the recorded values: the
            function is told whether it redoes, and the history's own
            recording is off while it runs. */
        void setReplay (std::function<void (bool redo)> replay);

    private:
        RavlokEditHistory& history;
        const bool recording;
        JUCE_DECLARE_NON_COPYABLE (Action)
    };

    bool canUndo() const noexcept;
    bool canRedo() const noexcept;

    /** What undo or redo would do: a parameter's name, "preset load", ... */
    juce::String getUndoName() const;
    juce::String getRedoName() const;

    int getNumUndoSteps() const noexcept { return (int) undoSteps.size(); }
    int getNumRedoSteps() const noexcept { return (int) redoSteps.size(); }

    /** Both refuse while a gesture is under way: a drag in progress owns its values. */
    bool undo();
    bool redo();

    void clear();

    /** Closes every gesture still open, as if each had ended (an editor closed mid-drag). */
    void endOpenGestures();

    /** After a restored state: gestures still open are closed without a step
        (their undo would revert the restore), and the history is cleared. */
    void forgetEverything();

    /** Grows whenever the history changes, so a menu knows when to update. */
    int getRevision() const noexcept { return revision; }

    /** Sets a parameter's normalised value inside a gesture of its own, as a
        control of the editor does; an unchanged value is left alone. */
    static void setValueAsGesture (juce::AudioProcessorParameter&, float normalisedValue);

private:
    struct Change
    {
        int index;
        float before, after;
    };

    struct Step
    {
        juce::String name;
        std::vector<Change> changes;
        std::function<void (bool redo)> replay;
        PresetMark markBefore, markAfter;
    };

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    void open (const juce::String& actionName, int gestureIndex);
    void close();
    std::vector<float> currentValues() const;
    void run (Step& step, bool redo);

    /** Takes the last step of one list, replays it and puts it on the other. */
    bool replayLast (std::vector<Step>& from, std::vector<Step>& to, bool redo);
    void push (Step step);

    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::vector<Step> undoSteps, redoSteps;
    std::vector<bool> gestureOpen;

    // The step being recorded.
    int openCount = 0;
    std::vector<float> valuesBefore;
    juce::String openName;
    int openingIndex = -1;
    bool recordEverything = false; // an Action is part of the step
    std::vector<bool> touched; // parameters whose gesture opened during the step
    std::function<void (bool)> openReplay;
    PresetMark openMark;
    std::function<PresetMark()> readMark;
    std::function<void (const PresetMark&)> showMark;

    int revision = 0;
    bool replaying = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokEditHistory)
};

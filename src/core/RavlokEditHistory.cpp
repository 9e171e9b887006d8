#include "RavlokEditHistory.h"

#include <algorithm>

RavlokEditHistory::RavlokEditHistory (juce::AudioProcessor& processor) :
    parameters (processor.getParameters()),
    gestureOpen ((size_t) parameters.size(), false),
    touched ((size_t) parameters.size(), false)
{
    for (auto* parameter : parameters)
        parameter->addListener (this);
}

RavlokEditHistory::~RavlokEditHistory()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

//==============================================================================
RavlokEditHistory::Action::Action (RavlokEditHistory& historyToUse, const juce::String& name) :
    history (historyToUse),
    recording (! historyToUse.replaying)
{
    if (recording)
        history.open (name, -1);
}

RavlokEditHistory::Action::~Action()
{
    if (recording)
        history.close();
}

void RavlokEditHistory::Action::setReplay (std::function<void (bool redo)> replay)
{
    if (recording)
        history.openReplay = std::move (replay);
}

//==============================================================================
void RavlokEditHistory::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    // Undo and redo make gestures of their own, for the host; they are not edits.
    if (replaying || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    if (! juce::isPositiveAndBelow (parameterIndex, (int) gestureOpen.size()))
        return;

    const auto index = (size_t) parameterIndex;

    // A gesture counts once however its begin and end arrive.
    if (gestureIsStarting == gestureOpen[index])
        return;

    gestureOpen[index] = gestureIsStarting;

    if (gestureIsStarting)
    {
        open ({}, parameterIndex);
        touched[index] = true;
    }
    else
    {
        close();
    }
}

void RavlokEditHistory::endOpenGestures()
{
    for (size_t i = 0; i < gestureOpen.size(); ++i)
    {
        if (gestureOpen[i])
        {
            gestureOpen[i] = false;
            close();
        }
    }
}

void RavlokEditHistory::forgetEverything()
{
    std::fill (gestureOpen.begin(), gestureOpen.end(), false);
    std::fill (touched.begin(), touched.end(), false);
    openCount = 0;
    openReplay = nullptr;
    recordEverything = false;
    clear();
}

void RavlokEditHistory::open (const juce::String& actionName, int gestureIndex)
{
    const bool isAction = gestureIndex < 0;

    if (openCount++ > 0)
    {
        recordEverything = recordEverything || isAction;
        return;
    }

    valuesBefore = currentValues();
    openMark = readPresetMark();
    openName = actionName;
    openingIndex = gestureIndex;
    openReplay = nullptr;
    recordEverything = isAction;
    std::fill (touched.begin(), touched.end(), false);
}

void RavlokEditHistory::close()
{
    if (openCount == 0 || --openCount > 0)
        return;

    const auto valuesAfter = currentValues();
    Step step;
    step.replay = std::move (openReplay);
    openReplay = nullptr;

    // A gesture step keeps what the user's gestures moved; anything else that
    // changed meanwhile (automation, MIDI) is not the user's to undo.
    for (size_t i = 0; i < valuesAfter.size(); ++i)
        if (valuesBefore[i] != valuesAfter[i] && (recordEverything || touched[i]))
            step.changes.push_back ({ (int) i, valuesBefore[i], valuesAfter[i] });

    step.markBefore = openMark;
    step.markAfter = readPresetMark();

    // Loading a preset that holds the current values still names another preset.
    const auto presetChanged = recordEverything && step.markBefore.path != step.markAfter.path;

    if (step.changes.empty() && step.replay == nullptr && ! presetChanged)
        return;

    step.name = openName;

    if (step.name.isEmpty())
    {
        // Named after the control's own parameter when it changed, else after
        // the first one that did (the filter's thumbs share one control).
        auto named = step.changes.empty() ? 0 : step.changes.front().index;
        for (const auto& change : step.changes)
            if (change.index == openingIndex)
                named = openingIndex;
        step.name = parameters[named]->getName (64);
    }

    push (std::move (step));
}

std::vector<float> RavlokEditHistory::currentValues() const
{
    std::vector<float> values;
    values.reserve ((size_t) parameters.size());
    for (auto* parameter : parameters)
        values.push_back (parameter->getValue());
    return values;
}

void RavlokEditHistory::push (Step step)
{
    undoSteps.push_back (std::move (step));
    redoSteps.clear();

    if ((int) undoSteps.size() > maxSteps)
        undoSteps.erase (undoSteps.begin());

    ++revision;
}

//==============================================================================
bool RavlokEditHistory::canUndo() const noexcept { return ! undoSteps.empty(); }
bool RavlokEditHistory::canRedo() const noexcept { return ! redoSteps.empty(); }

juce::String RavlokEditHistory::getUndoName() const { return canUndo() ? undoSteps.back().name : juce::String(); }
juce::String RavlokEditHistory::getRedoName() const { return canRedo() ? redoSteps.back().name : juce::String(); }

bool RavlokEditHistory::undo() { return replayLast (undoSteps, redoSteps, false); }
bool RavlokEditHistory::redo() { return replayLast (redoSteps, undoSteps, true); }

bool RavlokEditHistory::replayLast (std::vector<Step>& from, std::vector<Step>& to, bool redo)
{
    if (openCount > 0 || from.empty())
        return false;

    auto step = std::move (from.back());
    from.pop_back();
    run (step, redo);
    to.push_back (std::move (step));
    ++revision;
    return true;
}

void RavlokEditHistory::clear()
{
    undoSteps.clear();
    redoSteps.clear();
    ++revision;
}

void RavlokEditHistory::run (Step& step, bool redo)
{
    const juce::ScopedValueSetter<bool> replayingNow (replaying, true);

    // A step with its own replay (an A/B switch) brings back its own mark.
    if (step.replay != nullptr)
    {
        step.replay (redo);
        return;
    }

    for (const auto& change : step.changes)
        setValueAsGesture (*parameters[change.index], redo ? change.after : change.before);

    // A step that named another preset (a preset load) names it again, after
    // the values, which mark the preset as changed as they move. Within one
    // preset, undo and redo are edits like any other: the preset may have been
    // saved since, so they leave it marked as changed.
    if (step.markBefore.path != step.markAfter.path)
        showPresetMark (redo ? step.markAfter : step.markBefore);
}

void RavlokEditHistory::setPresetMarkAccess (std::function<PresetMark()> read, std::function<void (const PresetMark&)> show)
{
    readMark = std::move (read);
    showMark = std::move (show);
}

RavlokEditHistory::PresetMark RavlokEditHistory::readPresetMark() const
{
    return readMark != nullptr ? readMark() : PresetMark {};
}

void RavlokEditHistory::showPresetMark (const PresetMark& mark)
{
    if (showMark != nullptr)
        showMark (mark);
}

void RavlokEditHistory::setValueAsGesture (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    if (parameter.getValue() == normalisedValue)
        return;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

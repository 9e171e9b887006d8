/*
 * Keeps two sets of parameter values and swaps them through the edit history. The active set lives
 * in the parameters themselves, so its stored copy goes stale as soon as a control moves; it is
 * refreshed only when a switch leaves that slot. Public switches and copies open an Action first,
 * so that each can be undone as one step.
 */
#include "RavlokCompareSlots.h"

namespace
{
RavlokCompareSlots::Slot other (RavlokCompareSlots::Slot slot)
{
    return slot == RavlokCompareSlots::slotA ? RavlokCompareSlots::slotB : RavlokCompareSlots::slotA;
}
} // namespace

RavlokCompareSlots::RavlokCompareSlots (juce::AudioProcessor& processor, RavlokEditHistory& historyToUse) :
    parameters (processor.getParameters()),
    history (historyToUse)
{
}

RavlokCompareSlots::Values RavlokCompareSlots::currentValues() const
{
    Values values;
    values.reserve ((size_t) parameters.size());
    for (auto* parameter : parameters)
        values.push_back (parameter->getValue());
    return values;
}

void RavlokCompareSlots::setParameters (const Values& values)
{
    // The shorter list sets the limit; an empty one changes nothing.
    for (int i = 0; i < parameters.size() && i < (int) values.size(); ++i)
        RavlokEditHistory::setValueAsGesture (*parameters[i], values[(size_t) i]);
}

void RavlokCompareSlots::switchTo (Slot slot)
{
    if (slot == active)
        return;

    // Must come before the load below, which overwrites the parameters.
    storeOf (active) = currentValues();
    marks[(size_t) active] = history.readPresetMark();

    if (storeOf (slot).empty())
    {
        storeOf (slot) = storeOf (active);
        marks[(size_t) slot] = marks[(size_t) active];
    }

    // Values go before the mark, because moving them marks the preset as changed.
    setParameters (storeOf (slot));
    active = slot;
    // Each slot names its own preset, changed or not.
    history.showPresetMark (marks[(size_t) slot]);
    ++revision;
}

void RavlokCompareSlots::switchSlot()
{
    const auto leaving = active;
    RavlokEditHistory::Action action (history, "A/B switch");

    // Undoing a switch switches back, which keeps what the slot being left
    // holds by then; redoing it switches again.
    action.setReplay ([this, leaving] (bool redo)
                      { switchTo (redo ? other (leaving) : leaving); });
    // Leaving A, this goes to B; undo calls switchTo (A), redo switchTo (B).
    switchTo (other (leaving));
}

void RavlokCompareSlots::startFromActiveSettings()
{
    // Slot A stays empty too: its values are the live parameters until the first switch stores
    // them.
    for (auto& slot : slots)
        slot.clear();

    marks = {};

    active = slotA;
    ++revision;
}

void RavlokCompareSlots::copy (Slot from, Slot to)
{
    if (from == to)
        return;

    const auto source = from == active ? currentValues() : storeOf (from);
    const auto sourceMark = from == active ? history.readPresetMark() : marks[(size_t) from];

    // A slot never filled is still a copy of the other one: nothing to copy.
    if (source.empty())
        return;

    RavlokEditHistory::Action action (history, "Copy " + getSlotName (from) + " to " + getSlotName (to));

    // The Action records these parameter changes itself, so no replay is needed.
    if (to == active)
    {
        setParameters (source);
        history.showPresetMark (sourceMark);
        return;
    }

    // No parameter moves here, so only the replay makes this a step. An empty copy lets undo
    // return the slot to unfilled.
    const auto before = storeOf (to);
    const auto markBefore = marks[(size_t) to];
    action.setReplay ([this, to, before, source, markBefore, sourceMark] (bool redo)
                      {
                          storeOf (to) = redo ? source : before;
                          marks[(size_t) to] = redo ? sourceMark : markBefore; });
    storeOf (to) = source;
    marks[(size_t) to] = sourceMark;
}

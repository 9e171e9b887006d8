#pragma once

#include "RavlokEditHistory.h"

#include <array>
#include <vector>

/** A/B compare: two complete settings of one plug-in instance. The active
    slot's values are the parameters themselves; the other slot is kept here.

    Switching keeps the parameters in the slot being left and loads the other
    one; the first switch to a slot never filled starts it as a copy of the
    one being left. Switches and copies are steps of the edit history. The
    slots are not part of the saved state: the host saves the parameters, that
    is the active slot, as always.

    Message thread only.
*/
class RavlokCompareSlots
{
public:
    enum Slot
    {
        slotA,
        slotB
    };

    RavlokCompareSlots (juce::AudioProcessor&, RavlokEditHistory&);

    Slot getActiveSlot() const noexcept { return active; }
    static juce::String getSlotName (Slot slot) { return slot == slotA ? "A" : "B"; }

    /** The active slot, and a slot filled by a switch or a copy, hold settings;
        the other slot is empty until then. */
    bool holdsSettings (Slot slot) const noexcept { return slot == active || ! slots[(size_t) slot].empty(); }

    /** Keeps the parameters in the active slot and loads the other one. */
    void switchSlot();

    /** Copies one slot's values into the other; copying into the active slot sets the parameters. */
    void copy (Slot from, Slot to);

    /** A restored state: it becomes slot A, and B is empty again. */
    void startFromActiveSettings();

    /** Grows whenever the active slot changes, so the panel knows when to redraw. */
    int getRevision() const noexcept { return revision; }

private:
    using Values = std::vector<float>;

    Values currentValues() const;
    void setParameters (const Values&);
    void switchTo (Slot slot);
    Values& storeOf (Slot slot) { return slots[(size_t) slot]; }

    juce::Array<juce::AudioProcessorParameter*> parameters;
    RavlokEditHistory& history;
    std::array<Values, 2> slots; // empty until first filled
    std::array<RavlokEditHistory::PresetMark, 2> marks; // the preset each slot holds, and whether it changed
    Slot active = slotA;
    int revision = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokCompareSlots)
};

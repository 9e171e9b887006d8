#pragma once

#include "QLXMidiMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** The scrolled content of the mappings overlay: one row per binding. */
class QLXMidiMappingGrid : public Component
{
public:
    QLXMidiMappingGrid() = default;

    /** Replaces the rows with one per binding, in list order. */
    void setMappings (const Array<QLXMidiMapping>& mappings);
    int getNumRows() const noexcept { return rows.size(); }
    Component* getRow (int index) const noexcept { return rows[index]; }

    /** Row height from the width; the grid is at least 200 high and grows with its rows. */
    void layoutRows (int gridWidth);

    /** The line a row shows, e.g. "CC #7  paramMix". */
    static String describe (const QLXMidiMapping&);

    void paint (Graphics&) override;
    void resized() override;

private:
    OwnedArray<Component> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXMidiMappingGrid)
};

} // namespace juce

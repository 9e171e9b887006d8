/*
 * Turns the bindings into a column of labels and sizes itself to hold them, so a viewport can
 * scroll it. setMappings() rebuilds the rows and layoutRows() places them; without rows, paint()
 * draws a notice instead.
 */
#include "QLXMidiMappingGrid.h"

namespace juce
{

void QLXMidiMappingGrid::setMappings (const Array<QLXMidiMapping>& mappings)
{
    rows.clear();
    for (const auto& mapping : mappings)
    {
        auto* row = rows.add (std::make_unique<Label> (String(), describe (mapping)));
        row->setColour (Label::textColourId, Colours::white);
        addAndMakeVisible (row);
    }
    // Needed even at an unchanged size, where setSize() triggers no resized() and the new labels
    // would stay unplaced.
    layoutRows (getWidth());
    repaint();
}

String QLXMidiMappingGrid::describe (const QLXMidiMapping& m)
{
    const auto kind = m.signal == 1 ? "CC" : m.signal == 2 ? "PC"
                                         : m.signal == 3   ? "Note"
                                                           : "";
    auto text = String (kind) + " #" + String (m.number) + "  " + m.data1;
    if (m.customValue != -1)
        text << " = " << m.customValue;
    return text;
}

void QLXMidiMappingGrid::layoutRows (int gridWidth)
{
    const auto rowHeight = (int) ((float) gridWidth * 0.02f);
    const auto pitch = rowHeight + 3;
    // At width 820 rows are 16 high with a pitch of 19, so 20 rows need 380. A changed size
    // re-enters through resized(); the nested call finds the size equal and goes no deeper.
    setSize (gridWidth, jmax (200, rows.size() * pitch));

    for (int i = 0; i < rows.size(); ++i)
    {
        rows[i]->setBounds (0, i * pitch, gridWidth, rowHeight);
        if (auto* label = dynamic_cast<Label*> (rows[i]))
            label->setFont ((float) rowHeight * 0.8f);
    }
}

void QLXMidiMappingGrid::paint (Graphics& g)
{
    if (! rows.isEmpty())
        return;

    g.setColour (Colours::white);
    g.setFont ((float) getHeight() * 0.1f);
    g.drawText ("No MIDI mappings", getLocalBounds(), Justification::centred, true);
}

void QLXMidiMappingGrid::resized()
{
    layoutRows (getWidth());
}

} // namespace juce

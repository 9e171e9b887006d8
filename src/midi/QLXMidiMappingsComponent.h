#pragma once

#include "QLXMidiMappingGrid.h"

namespace juce
{

/** Full-window panel titled "MIDI Mappings" with a scrolling list of bindings. */
class QLXMidiMappingsComponent : public Component
{
public:
    class GridViewport : public Viewport
    {
    public:
        void paint (Graphics&) override;
    };

    QLXMidiMappingsComponent();

    GridViewport& getViewport() noexcept { return viewport; }
    QLXMidiMappingGrid& getGrid() noexcept { return grid; }

    void paint (Graphics&) override;
    void resized() override;

private:
    GridViewport viewport;
    QLXMidiMappingGrid grid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXMidiMappingsComponent)
};

} // namespace juce

#include "QLXMidiMappingsComponent.h"

namespace juce
{

void QLXMidiMappingsComponent::GridViewport::paint (Graphics& g)
{
    g.fillAll (Colours::darkgrey.withAlpha (0.2f));
}

QLXMidiMappingsComponent::QLXMidiMappingsComponent()
{
    viewport.setViewedComponent (&grid, false);
    addAndMakeVisible (viewport);
}

void QLXMidiMappingsComponent::paint (Graphics& g)
{
    g.fillAll (Colours::black.withAlpha (0.8f));
    g.setColour (Colours::white);
    g.setFont ((float) getHeight() * 0.05f);
    // Centred in the strip above the list, where the viewport does not cover it.
    g.drawText ("MIDI Mappings", getLocalBounds().withHeight (70), Justification::centred, true);
}

void QLXMidiMappingsComponent::resized()
{
    viewport.setBounds (50, 70, getWidth() - 100, getHeight() - 140);
    grid.layoutRows (getWidth() - 100);
}

} // namespace juce

#include "RavlokModuleShade.h"

RavlokModuleShade::RavlokModuleShade()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void RavlokModuleShade::setModuleOn (bool isOn) { setVisible (! isOn); }

void RavlokModuleShade::paint (juce::Graphics& g)
{
    // The module boxes' own grey: the box under the shade hardly changes,
    // while knobs, arcs and captions lose most of their light.
    g.setColour (juce::Colour (0xFF1E2022).withAlpha (opacity));
    g.fillRect (getLocalBounds());
}

/*
 * Draws an outline around a chosen control from a sibling layer in the parent's coordinates. The
 * position is taken when follow is called, so a control that moves later needs another call.
 */
#include "RavlokFocusRing.h"

RavlokFocusRing::RavlokFocusRing()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void RavlokFocusRing::follow (juce::Component* control)
{
    followed = control;
    auto* parent = getParentComponent();

    if (control == nullptr || parent == nullptr || ! parent->isParentOf (control))
    {
        setVisible (false);
        return;
    }

    setBounds (parent->getLocalArea (control, control->getLocalBounds()).expanded (3));
    setVisible (true);
    toFront (false);
}

void RavlokFocusRing::paint (juce::Graphics& g)
{
    // The panel's amber, bright enough against every part of it.
    g.setColour (juce::Colour (0xFFFFB23F));
    // Pulled in by half the stroke width, so the 2 pixel line is not cut off at the bounds.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 5.0f, 2.0f);
}

/*
 * Paints a two-state button from four images decoded once in the constructor, choosing by toggle
 * state and mouse state. A click leaves the toggle state alone; setBActive changes it from
 * outside.
 */
#include "RavlokCompareToggle.h"

#include "resources/RavlokImages.h"

RavlokCompareToggle::RavlokCompareToggle() :
    juce::Button ("A/B compare")
{
    faces[0][0] = RavlokImages::decode (RavlokImages::compareANormal());
    faces[0][1] = RavlokImages::decode (RavlokImages::compareAOver());
    faces[1][0] = RavlokImages::decode (RavlokImages::compareBNormal());
    faces[1][1] = RavlokImages::decode (RavlokImages::compareBOver());

    // The state is the processor's: a click asks for a switch, the panel then shows the result.
    setClickingTogglesState (false);
    // The toggle state can still be set by setBActive, though clicks do not flip it.
    setToggleable (true);
}

void RavlokCompareToggle::setBActive (bool bActive)
{
    if (bActive != getToggleState())
        setToggleState (bActive, juce::dontSendNotification);
}

void RavlokCompareToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // With B active and the mouse over it this is faces[1][1]; A at rest gives faces[0][0].
    const auto& face = faces[getToggleState() ? 1 : 0][highlighted || down ? 1 : 0];
    g.drawImage (face, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

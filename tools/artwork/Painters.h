#pragma once

#include "ArtworkStyle.h"

/** Every picture of the editor, drawn at its final pixel size. Filmstrips stack
    their frames vertically, frame 0 at the top being the minimum or "off" state. */
namespace Painters
{
// Filmstrips
juce::Image bigKnobStrip();
juce::Image smallKnobStrip();
juce::Image smallBipolarKnobStrip();
juce::Image inOutKnobStrip();
juce::Image knobArcStrip();
juce::Image widthArcStrip();
juce::Image lavaStrip();
juce::Image meterStrip();
juce::Image horizontalSwitchStrip();
juce::Image verticalSwitchStrip();

// Panel pictures
juce::Image background (const ArtworkStyle::Fonts&);
juce::Image welcomeOverlay (const ArtworkStyle::Fonts&);
juce::Image welcomeToggle (bool on);
juce::Image glow();
juce::Image linearTrack();
juce::Image linearThumb();
juce::Image widthTrack();
juce::Image clipLamp (bool lit);

// Buttons and icons; "highlighted" is the mouse-over, pressed or "on" face
juce::Image powerButton (bool on);
juce::Image logoButton (const ArtworkStyle::Fonts&, bool highlighted);
juce::Image settingsButton (bool highlighted);
juce::Image helpButton (const ArtworkStyle::Fonts&, bool highlighted);
juce::Image presetLoadButton (bool highlighted);
juce::Image presetSaveButton (bool highlighted);
juce::Image presetArrows (bool highlighted);
juce::Image comboArrow();
juce::Image compareToggle (const ArtworkStyle::Fonts&, bool bActive, bool highlighted);
} // namespace Painters

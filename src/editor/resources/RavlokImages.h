#pragma once

#include "QLXImageLoader.h"

/** The product's compiled-in pictures and typeface.

    Filmstrips are registered by name in QLXImageLoader; single pictures are
    decoded straight from their bytes where they are used, the large ones at
    the size they are shown at.
*/
namespace RavlokImages
{
struct Resource
{
    const char* data = nullptr;
    int size = 0;
};

// Registration names of the nine filmstrips, in the order they are registered.
inline const juce::String bigKnobName { "BIG_KNOB_RES" };
inline const juce::String smallKnobName { "SMALL_KNOB_RES" };
inline const juce::String smallBipolarKnobName { "SMALL_KNOB_BIPOLAR_RES" };
inline const juce::String inOutKnobName { "IN_OUT_KNOB_RES" };
inline const juce::String knobArcName { "KNOB_ARC_FILMSTRIP" };
inline const juce::String widthKnobArcName { "WIDTH_KNOB_ARC_FILMSTRIP" };
inline const juce::String lavaAnimationName { "LAVA_ANIMATION_FILMSTRIP" };
inline const juce::String meterName { "METER_FILMSTRIP" };
inline const juce::String switchName { "SWITCH_FILMSTRIP" };
inline const juce::String verticalSwitchName { "VERTICAL_SWITCH_FILMSTRIP" };

/** Registers the filmstrips with their bytes, each as a whole PNG and as a
    frame pack the editors draw from. */
void registerFilmstrips (juce::QLXImageLoader& loader);

/** The bytes of a filmstrip by registration name (empty for an unknown name). */
Resource filmstrip (const juce::String& registrationName);

/** The frame pack of a filmstrip by registration name (empty for an unknown name). */
Resource filmstripFrames (const juce::String& registrationName);

// Single pictures
Resource mainBackground();
Resource welcomeOverlay();
Resource welcomeToggleOff();
Resource welcomeToggleOn();
Resource glow();
Resource linearTrack();
Resource linearThumb();
Resource widthTrack();
Resource clipLampLit();
Resource clipLampUnlit();
Resource powerButtonNormal(); // normal and mouse-over
Resource powerButtonPressed(); // pressed, and while the module runs
Resource logoNormal();
Resource logoOver();
Resource settingsNormal();
Resource settingsOver();
Resource helpNormal();
Resource helpOver();
Resource presetLoadNormal();
Resource presetLoadOver();
Resource presetSaveNormal();
Resource presetSaveOver();
Resource presetArrowsNormal();
Resource presetArrowsOver();
Resource comboArrow();
Resource compareANormal(); // the A/B toggle with A active
Resource compareAOver();
Resource compareBNormal(); // and with B active
Resource compareBOver();

/** The embedded OpenType font used as the default sans-serif typeface. */
Resource defaultFont();

/** Decodes a picture through ImageCache (a null image for missing bytes). */
juce::Image decode (Resource);

/** Every compiled-in picture with the name of the file it was made from. */
juce::Array<std::pair<juce::String, Resource>> allPictures();
} // namespace RavlokImages

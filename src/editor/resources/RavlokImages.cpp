/*
 * Gives access to the picture and font bytes compiled into the binary, as pairs of pointer and
 * size that own nothing. Single pictures have one generated function each, while filmstrips go
 * through a table that joins a name to a whole PNG and a frame pack. registerFilmstrips() passes
 * both to the loader, which finds them by that name later. Registering decodes nothing; that waits
 * until a picture is asked for.
 */
#include "RavlokImages.h"

#include <RavlokBinaryData.h>

namespace RavlokImages
{
namespace
{
Resource make (const char* data, int size) { return { data, size }; }
} // namespace

// Pasting Size onto the symbol yields the matching length, so glow_png is paired with glow_pngSize
// and a pointer cannot meet another resource's length.
#define RAVLOK_RESOURCE(function, symbol) \
    Resource function() { return make (RavlokBinaryData::symbol, RavlokBinaryData::symbol##Size); }

RAVLOK_RESOURCE (mainBackground, background_png)
RAVLOK_RESOURCE (welcomeOverlay, welcome_overlay_png)
RAVLOK_RESOURCE (welcomeToggleOff, welcome_toggle_off_png)
RAVLOK_RESOURCE (welcomeToggleOn, welcome_toggle_on_png)
RAVLOK_RESOURCE (glow, glow_png)
RAVLOK_RESOURCE (linearTrack, linear_track_png)
RAVLOK_RESOURCE (linearThumb, linear_thumb_png)
RAVLOK_RESOURCE (widthTrack, width_track_png)
RAVLOK_RESOURCE (clipLampLit, clip_lamp_lit_png)
RAVLOK_RESOURCE (clipLampUnlit, clip_lamp_unlit_png)
RAVLOK_RESOURCE (powerButtonNormal, power_off_png)
RAVLOK_RESOURCE (powerButtonPressed, power_on_png)
RAVLOK_RESOURCE (logoNormal, logo_normal_png)
RAVLOK_RESOURCE (logoOver, logo_over_png)
RAVLOK_RESOURCE (settingsNormal, settings_normal_png)
RAVLOK_RESOURCE (settingsOver, settings_over_png)
RAVLOK_RESOURCE (helpNormal, help_normal_png)
RAVLOK_RESOURCE (helpOver, help_over_png)
RAVLOK_RESOURCE (presetLoadNormal, preset_load_normal_png)
RAVLOK_RESOURCE (presetLoadOver, preset_load_over_png)
RAVLOK_RESOURCE (presetSaveNormal, preset_save_normal_png)
RAVLOK_RESOURCE (presetSaveOver, preset_save_over_png)
RAVLOK_RESOURCE (presetArrowsNormal, preset_arrows_normal_png)
RAVLOK_RESOURCE (presetArrowsOver, preset_arrows_over_png)
RAVLOK_RESOURCE (comboArrow, combo_arrow_png)
RAVLOK_RESOURCE (compareANormal, compare_a_normal_png)
RAVLOK_RESOURCE (compareAOver, compare_a_over_png)
RAVLOK_RESOURCE (compareBNormal, compare_b_normal_png)
RAVLOK_RESOURCE (compareBOver, compare_b_over_png)
RAVLOK_RESOURCE (defaultFont, InterRegular_otf)

#undef RAVLOK_RESOURCE

namespace
{
struct Strip
{
    // A reference, so the string must outlive the table; the names in the header have static
    // storage.
    const juce::String& name;
    Resource png, frames;
};

// One symbol stands for two resources: big_knob gives big_knob_png and big_knob_frames with their
// sizes. A strip lacking either does not compile.
#define RAVLOK_STRIP(name, symbol)                                                           \
    Strip { name, make (RavlokBinaryData::symbol##_png, RavlokBinaryData::symbol##_pngSize), \
            make (RavlokBinaryData::symbol##_frames, RavlokBinaryData::symbol##_framesSize) }

const Strip& stripNamed (const juce::String& name)
{
    // Built on the first call and kept. A new strip needs a row here and its name in
    // registerFilmstrips(): without the row the loader is given null data, without the name it is
    // not told of the strip.
    static const Strip strips[] = {
        RAVLOK_STRIP (bigKnobName, big_knob),
        RAVLOK_STRIP (smallKnobName, small_knob),
        RAVLOK_STRIP (smallBipolarKnobName, small_knob_bipolar),
        RAVLOK_STRIP (inOutKnobName, in_out_knob),
        RAVLOK_STRIP (knobArcName, knob_arc),
        RAVLOK_STRIP (widthKnobArcName, width_knob_arc),
        RAVLOK_STRIP (lavaAnimationName, lava_animation),
        RAVLOK_STRIP (meterName, meter),
        RAVLOK_STRIP (switchName, switch_horizontal),
        RAVLOK_STRIP (verticalSwitchName, switch_vertical),
    };
    // The unknown strip refers to this string, so it has to come first.
    static const juce::String none;
    static const Strip unknown { none, {}, {} };

    for (const auto& strip : strips)
        if (strip.name == name)
            return strip;
    return unknown;
}

#undef RAVLOK_STRIP
} // namespace

Resource filmstrip (const juce::String& name) { return stripNamed (name).png; }

Resource filmstripFrames (const juce::String& name) { return stripNamed (name).frames; }

void registerFilmstrips (juce::QLXImageLoader& loader)
{
    for (const auto* name : { &bigKnobName, &smallKnobName, &smallBipolarKnobName, &inOutKnobName, &knobArcName, &widthKnobArcName,
                              &lavaAnimationName, &meterName, &switchName, &verticalSwitchName })
    {
        const auto& strip = stripNamed (*name);
        loader.addImage (*name, strip.png.data, strip.png.size);
        loader.addFrames (*name, strip.frames.data, strip.frames.size);
    }
}

juce::Image decode (Resource resource)
{
    // ImageCache keys pictures from memory by their address, so decoding a resource again while it
    // is cached returns the same shared picture.
    if (resource.data == nullptr || resource.size < 5)
        return {};
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}

juce::Array<std::pair<juce::String, Resource>> allPictures()
{
    juce::Array<std::pair<juce::String, Resource>> result;
    for (int i = 0; i < RavlokBinaryData::namedResourceListSize; ++i)
    {
        // The two name lists share one index. The extension test keeps out resources such as the
        // font.
        const juce::String file (RavlokBinaryData::originalFilenames[i]);
        if (! file.endsWithIgnoreCase (".png"))
            continue;
        int size = 0;
        const auto* data = RavlokBinaryData::getNamedResource (RavlokBinaryData::namedResourceList[i], size);
        result.add ({ file, make (data, size) });
    }
    return result;
}
} // namespace RavlokImages

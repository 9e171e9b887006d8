#include "RavlokImages.h"

#include <RavlokBinaryData.h>

namespace RavlokImages
{
namespace
{
Resource make (const char* data, int size) { return { data, size }; }
} // namespace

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

Resource filmstrip (const juce::String& name)
{
    using namespace RavlokBinaryData;
    if (name == bigKnobName)
        return make (big_knob_png, big_knob_pngSize);
    if (name == smallKnobName)
        return make (small_knob_png, small_knob_pngSize);
    if (name == smallBipolarKnobName)
        return make (small_knob_bipolar_png, small_knob_bipolar_pngSize);
    if (name == inOutKnobName)
        return make (in_out_knob_png, in_out_knob_pngSize);
    if (name == knobArcName)
        return make (knob_arc_png, knob_arc_pngSize);
    if (name == widthKnobArcName)
        return make (width_knob_arc_png, width_knob_arc_pngSize);
    if (name == lavaAnimationName)
        return make (lava_animation_png, lava_animation_pngSize);
    if (name == meterName)
        return make (meter_png, meter_pngSize);
    if (name == switchName)
        return make (switch_horizontal_png, switch_horizontal_pngSize);
    if (name == verticalSwitchName)
        return make (switch_vertical_png, switch_vertical_pngSize);
    return {};
}

void registerFilmstrips (juce::QLXImageLoader& loader)
{
    for (const auto* name : { &bigKnobName, &smallKnobName, &smallBipolarKnobName, &inOutKnobName, &knobArcName, &widthKnobArcName,
                              &lavaAnimationName, &meterName, &switchName, &verticalSwitchName })
    {
        const auto bytes = filmstrip (*name);
        loader.addImage (*name, bytes.data, bytes.size);
    }
}

juce::Image decode (Resource resource)
{
    if (resource.data == nullptr || resource.size < 5)
        return {};
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}

juce::Array<std::pair<juce::String, Resource>> allPictures()
{
    juce::Array<std::pair<juce::String, Resource>> result;
    for (int i = 0; i < RavlokBinaryData::namedResourceListSize; ++i)
    {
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

# JUCE's LV2 export gives choice parameters a range of 0 .. N-1 but scale
# points at normalised fractions, so hosts show the wrong item. A small tool
# rewrites the generated dsp.ttl right after JUCE's own manifest step.
add_executable(lv2-scale-points ${PROJECT_SOURCE_DIR}/tools/lv2/Lv2ScalePoints.cpp)
ravlok_strict_target(lv2-scale-points)

get_target_property(RAVLOK_LV2_DIR TorvanisRavlok_LV2 LIBRARY_OUTPUT_DIRECTORY)
set(RAVLOK_LV2_TTL "${RAVLOK_LV2_DIR}/dsp.ttl")

add_dependencies(TorvanisRavlok_LV2 lv2-scale-points)
add_custom_command(TARGET TorvanisRavlok_LV2 POST_BUILD
    COMMAND lv2-scale-points fix "${RAVLOK_LV2_TTL}"
    VERBATIM)

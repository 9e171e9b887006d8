# JUCE's LV2 export gives choice parameters a range of 0 .. N-1 but scale
# points at normalised fractions, writes no parameter units, puts port
# properties on parameters, writes a development version (1.0.1 as minor 0,
# micro 1) into dsp.ttl only, lists its one empty program as a preset and
# mixes up two of the UI's features. A small tool mends the generated files
# right after JUCE's own manifest step; the units come from the renderer's
# parameter list, so they follow the parameter catalogue.
add_executable(lv2-scale-points ${PROJECT_SOURCE_DIR}/tools/lv2/Lv2ScalePoints.cpp)
ravlok_strict_target(lv2-scale-points)

get_target_property(RAVLOK_LV2_DIR TorvanisRavlok_LV2 LIBRARY_OUTPUT_DIRECTORY)
set(RAVLOK_LV2_TTL "${RAVLOK_LV2_DIR}/dsp.ttl")
set(RAVLOK_LV2_MANIFEST "${RAVLOK_LV2_DIR}/manifest.ttl")
set(RAVLOK_LV2_PARAMS "${CMAKE_BINARY_DIR}/lv2-parameters.tsv")
set(RAVLOK_LV2_UI "${RAVLOK_LV2_DIR}/ui.ttl")
set(RAVLOK_LV2_FIX_ARGS --params "${RAVLOK_LV2_PARAMS}" --manifest "${RAVLOK_LV2_MANIFEST}" --version "${PROJECT_VERSION}"
    --ui "${RAVLOK_LV2_UI}")

add_dependencies(TorvanisRavlok_LV2 lv2-scale-points ravlok-render)
add_custom_command(TARGET TorvanisRavlok_LV2 POST_BUILD
    COMMAND sh -c "\"$0\" --list-params > \"$1\"" $<TARGET_FILE:ravlok-render> "${RAVLOK_LV2_PARAMS}"
    COMMAND lv2-scale-points fix "${RAVLOK_LV2_TTL}" ${RAVLOK_LV2_FIX_ARGS}
    VERBATIM)

# Strict warnings for the project's own sources only; JUCE's module sources
# compile inside the same targets and keep JUCE's own settings.
set(RAVLOK_WARNING_FLAGS
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wcast-align -Wunused -Wnull-dereference -Wformat=2
    -Wno-unused-parameter)
if(RAVLOK_WERROR)
    list(APPEND RAVLOK_WARNING_FLAGS -Werror)
endif()

# Applies the flags to source files of ours inside a target that also
# compiles JUCE's modules.
function(ravlok_strict_sources target)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "${RAVLOK_WARNING_FLAGS}")
endfunction()

# Applies the flags to a whole target that holds only our own code.
function(ravlok_strict_target target)
    target_compile_options(${target} PRIVATE ${RAVLOK_WARNING_FLAGS})
endfunction()

# Lets a target use the product library exactly as the plug-in wrappers do:
# the same include paths and compile definitions, JUCE headers as system headers.
function(ravlok_use_product target)
    target_link_libraries(${target} PRIVATE TorvanisRavlok)
    target_include_directories(${target} SYSTEM PRIVATE
        $<TARGET_PROPERTY:TorvanisRavlok,INCLUDE_DIRECTORIES>)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()

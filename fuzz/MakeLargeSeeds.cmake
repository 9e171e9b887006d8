# Writes the seeds of the megabyte run of the state target into OUT: host
# states (JUCE's envelope: "VC2!", the length of the text and its zero byte,
# little-endian, then the text and the zero byte) of one to eight megabytes,
# made here rather than kept in the repository.
#
# Each asks the reader and the save for what only big documents do: a path
# of a megabyte whose characters the save writes as references several times
# their size, a document just under the reader's limit on text, and one at
# its limit on attributes.

set(declaration "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
set(parameters "<PARAM id=\"paramIn\" value=\"0.0\"/><PARAM id=\"paramMix\" value=\"50.0\"/><PARAM id=\"paramClip\" value=\"10.0\"/>")
set(megabyte 1048576)

# The envelope around text; printf writes the length's bytes, zeros included,
# which CMake's strings cannot hold.
function(write_state name text)
    set(body "${OUT}/${name}.body")
    file(WRITE "${body}" "${text}")
    file(SIZE "${body}" length)
    math(EXPR length "${length} + 1")

    set(octal "")
    foreach(shift 0 8 16 24)
        math(EXPR byte "(${length} >> ${shift}) & 255")
        math(EXPR high "${byte} / 64")
        math(EXPR middle "(${byte} / 8) % 8")
        math(EXPR low "${byte} % 8")
        string(APPEND octal "\\${high}${middle}${low}")
    endforeach()

    execute_process(COMMAND printf "VC2!${octal}" OUTPUT_FILE "${OUT}/${name}.head" RESULT_VARIABLE failed)
    execute_process(COMMAND printf "\\000" OUTPUT_FILE "${OUT}/${name}.tail" RESULT_VARIABLE failedToo)
    if(failed OR failedToo)
        message(FATAL_ERROR "printf could not write the envelope of ${name}")
    endif()

    execute_process(COMMAND ${CMAKE_COMMAND} -E cat "${OUT}/${name}.head" "${body}" "${OUT}/${name}.tail"
        OUTPUT_FILE "${OUT}/${name}")
    file(REMOVE "${OUT}/${name}.head" "${body}" "${OUT}/${name}.tail")
endfunction()

# A state whose additional data carries key="value" (value already escaped).
function(write_state_with_additional name key quote value)
    write_state(${name}
        "${declaration}<torvanis_ravlok>${parameters}<PARAM id=\"additional_data\" paramScene=\"-1\" paramSceneGroup=\"0\" input_mode=\"1\" ${key}=${quote}${value}${quote}/></torvanis_ravlok>")
endfunction()

# A megabyte of control characters: each is read as U+FFFD and written back
# as "&#65533;", eight times its size.
string(ASCII 1 control)
string(REPEAT "${control}" ${megabyte} controls)
write_state_with_additional(large-preset-path-control preset_path "\"" "/${controls}")

# A megabyte of Latin-1 bytes, each written back as "&#233;".
string(ASCII 233 latin1)
string(REPEAT "${latin1}" ${megabyte} latin1s)
write_state_with_additional(large-preset-path-latin1 preset_path "\"" "/tmp/${latin1s}.torvanis")

# A megabyte of double quotes inside single quotes, each written back as "&quot;".
string(REPEAT "\"" ${megabyte} quotes)
write_state_with_additional(large-live-set-file-quotes last_live_set_file "'" "/${quotes}")

# Just under the limit on text: 4000 PARAM elements of 2 KB each.
string(REPEAT "x" 2040 filler)
string(REPEAT "<PARAM id=\"paramMix\" value=\"50.0\" note=\"${filler}\"/>" 4000 elements)
write_state(large-near-text-limit "${declaration}<torvanis_ravlok>${elements}</torvanis_ravlok>")

# At the limit on attributes: 64 on the root and on each of 1023 elements.
set(attributes "")
foreach(i RANGE 62)
    string(APPEND attributes " a${i}=\"${i}\"")
endforeach()
string(REPEAT "<PARAM id=\"paramOut\"${attributes}/>" 1023 elements)
write_state(large-many-attributes "${declaration}<torvanis_ravlok a63=\"63\"${attributes}>${elements}</torvanis_ravlok>")

# Runs one libFuzzer target for a bounded time on a copy of its seed corpus,
# or on seeds a script writes (SEEDS ending in .cmake, given OUT).
file(REMOVE_RECURSE "${WORK}")

if(SEEDS MATCHES "\\.cmake$")
    file(MAKE_DIRECTORY "${WORK}")
    set(OUT "${WORK}")
    include("${SEEDS}")
else()
    file(COPY "${SEEDS}/" DESTINATION "${WORK}")
endif()

execute_process(
    COMMAND "${FUZZER}" "-max_total_time=${SECONDS}" "-timeout=${INPUT_TIMEOUT}" "-report_slow_units=${SLOW_INPUT_REPORT}"
            "-rss_limit_mb=${RSS_LIMIT_MB}" "-malloc_limit_mb=${RSS_LIMIT_MB}" "-max_len=${MAX_LEN}" "-dict=${DICT}"
            "-print_final_stats=1" ${EXTRA} "${WORK}"
    RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a failure (exit code ${result})")
endif()

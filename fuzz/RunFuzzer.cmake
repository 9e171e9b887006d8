# Runs one libFuzzer target for a bounded time on a copy of its seed corpus.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SEEDS}/" DESTINATION "${WORK}")

execute_process(
    COMMAND "${FUZZER}" "-max_total_time=${SECONDS}" "-timeout=${INPUT_TIMEOUT}" "-rss_limit_mb=${RSS_LIMIT_MB}"
            "-malloc_limit_mb=${RSS_LIMIT_MB}" "-print_final_stats=1" ${EXTRA} "${WORK}"
    RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} found a failure (exit code ${result})")
endif()

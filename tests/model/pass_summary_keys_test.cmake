# Runs a program that prints the pass summary's hash of a fixed text twice:
# the two runs must print different hashes, each a 64-bit hexadecimal
# number, since each run draws its own key.
#   cmake -DPROGRAM=<pass_summary_hash> [-DEMULATOR=<command;args>] -P <this file>
# EMULATOR runs a cross-built program (Wine, Node).
foreach(run 1 2)
    execute_process(COMMAND ${EMULATOR} ${PROGRAM}
                    RESULT_VARIABLE status OUTPUT_VARIABLE hash ERROR_VARIABLE errors
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0 OR NOT hash MATCHES "^[0-9a-f]+$")
        message(FATAL_ERROR "run ${run} failed (${status}): '${hash}' ${errors}")
    endif()
    string(LENGTH "${hash}" length)
    if(NOT length EQUAL 16)
        message(FATAL_ERROR "run ${run}: not a 64-bit hash: ${hash}")
    endif()
    list(APPEND hashes ${hash})
endforeach()
list(GET hashes 0 first)
list(GET hashes 1 second)
if(first STREQUAL second)
    message(FATAL_ERROR "two runs gave the same summary of the same bytes: ${first}; "
                        "the key is not drawn afresh for each run")
endif()
message(STATUS "two runs, two keys: ${first} and ${second}")

# Runs a program that prints the pass summary's hash of a fixed text twice:
# the two runs must print different hashes, each a 64-bit hexadecimal
# number, since each run draws its own key.
#   cmake -P <this file> -- <pass_summary_hash> [<emulator> <arguments>...]
# The emulator runs a cross-built program (Wine, Node).
if(CMAKE_ARGC LESS 5 OR NOT CMAKE_ARGV3 STREQUAL "--")
    message(FATAL_ERROR "usage: cmake -P <this file> -- <program> [<emulator command>...]")
endif()
set(PROGRAM "${CMAKE_ARGV4}")
set(EMULATOR)
math(EXPR last "${CMAKE_ARGC} - 1")
if(last GREATER 4)
    foreach(index RANGE 5 ${last})
        list(APPEND EMULATOR "${CMAKE_ARGV${index}}")
    endforeach()
endif()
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

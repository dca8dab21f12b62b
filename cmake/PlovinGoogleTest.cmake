# Provides GTest::gtest and GTest::gtest_main for the tests.
#
# A native build uses the installed GoogleTest. A cross build cannot link the
# host's libraries, so when no GoogleTest for the target is found it builds
# one from the sources that Debian's libgtest-dev ships in
# /usr/src/googletest, with this project's compilers, in a binary directory
# of its own.
set(PLOVIN_GTEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest sources, built when cross-compiling without a target GoogleTest")

if(CMAKE_CROSSCOMPILING)
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        if(NOT EXISTS ${PLOVIN_GTEST_SOURCE_DIR}/CMakeLists.txt)
            message(FATAL_ERROR "No GoogleTest for the target and no sources in "
                                "${PLOVIN_GTEST_SOURCE_DIR} (Debian package libgtest-dev)")
        endif()
        message(STATUS "GoogleTest: building from ${PLOVIN_GTEST_SOURCE_DIR}")
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        # SYSTEM: the project's strict warnings do not apply to GoogleTest's
        # headers.
        add_subdirectory(${PLOVIN_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                         EXCLUDE_FROM_ALL SYSTEM)
        # GoogleTest 1.12 names its targets GTest::... itself; older ones do not.
        if(NOT TARGET GTest::gtest)
            add_library(GTest::gtest ALIAS gtest)
            add_library(GTest::gtest_main ALIAS gtest_main)
        endif()
    endif()
else()
    find_package(GTest REQUIRED)
endif()

# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 and runs the
# built programs (tests, test discovery) under Wine:
#
#   cmake -S . -B build-windows \
#         -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# Needs the packages g++-mingw-w64-x86-64-posix and wine64.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PLOVIN_MINGW_TRIPLET x86_64-w64-mingw32)

# The -posix compilers use the winpthreads threading model, which std::thread,
# std::mutex and std::condition_variable need; the -win32 ones lack them.
set(CMAKE_C_COMPILER ${PLOVIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PLOVIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PLOVIN_MINGW_TRIPLET}-windres)

# Libraries cross-built for Windows outside the MinGW-w64 tree are found
# under prefixes given in CMAKE_PREFIX_PATH, which are searched as roots too.
set(CMAKE_FIND_ROOT_PATH /usr/${PLOVIN_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes and winpthreads are linked in statically, so every
# .exe runs under Wine (or on Windows) without copying the MinGW DLLs next to
# it. System libraries such as opengl32 stay DLL imports.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Every built program that CMake or CTest runs (GoogleTest discovery, the
# tests) goes through this launcher; see wine-run for the Wine settings.
# The Wine prefix lives in the build directory.
set(PLOVIN_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix"
    CACHE PATH "Wine prefix in which the cross-built programs run")
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/wine-run;--prefix;${PLOVIN_WINE_PREFIX}")

# GoogleTest discovery lists each test program's tests by running it, with a
# timeout of a few seconds. Under Wine it runs when CTest starts rather than
# right after linking, where a cold Wine start competes with the compilers
# for the time; and the prefix is made here, once, when the project is
# configured, since Wine's first start alone takes longer than that timeout
# (not for CMake's own trial builds, which run nothing).
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
get_property(plovin_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT plovin_in_try_compile AND NOT EXISTS "${PLOVIN_WINE_PREFIX}/.update-timestamp")
    message(STATUS "Preparing the Wine prefix ${PLOVIN_WINE_PREFIX} (once; Wine's first "
                   "start takes half a minute or so)")
    execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --init
                    RESULT_VARIABLE plovin_wine_init_result)
    if(NOT plovin_wine_init_result EQUAL 0)
        message(WARNING "No Wine prefix (${plovin_wine_init_result}): the Windows programs "
                        "build, but their tests cannot run here. Install wine64.")
    endif()
endif()

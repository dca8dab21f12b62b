# Builds for the web with Debian's emscripten: the program as a page
# (web/), and the GL-free libraries and their tests, which CMake and CTest
# run under Node:
#
#   cmake -S . -B build-web -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake
#
# Needs the packages emscripten and nodejs (scripts/test-platform web installs them).
# Emscripten's own toolchain file does the work; this one finds it and adds
# what this project's build needs around it.
set(PLOVIN_EMSCRIPTEN_ROOT /usr/share/emscripten
    CACHE PATH "Where emscripten is installed (its cmake/Modules holds its toolchain file)")
include(${PLOVIN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# Debian's emscripten finds the JavaScript parser of its optimiser (acorn)
# only among Debian's Node modules; the link runs the optimiser, so the
# linker is started with that module path.
set(PLOVIN_NODE_PATH /usr/share/nodejs CACHE PATH "Node modules that emscripten's tools need")
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PLOVIN_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${PLOVIN_NODE_PATH})

# Exceptions are off in emscripten unless asked for; the OBJ reader turns a
# failed allocation (std::bad_alloc) into its report.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# Built programs (tests, test discovery) run under Node. Emscripten 3.1.6
# loads the WebAssembly with fetch() wherever fetch exists, which Node has
# had since version 18, and Node's fetch takes no file paths: without it
# the loader reads the file instead.
find_program(PLOVIN_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PLOVIN_NODE} --no-experimental-fetch
    CACHE STRING "Runs the built programs" FORCE)

#pragma once

#include <cstdio>
#include <filesystem>

namespace plovin::test {

// Faults a model file can meet on a real system, made on purpose.

// Whether makeNamedPipe works: POSIX systems keep named pipes (FIFOs) in the
// file system, Windows only under \\.\pipe\ (see NamedPipe.h). Tests that
// need one at a path skip where this is false.
#if defined(_WIN32)
inline constexpr bool fileFaultsAvailable = false;
#else
inline constexpr bool fileFaultsAvailable = true;
#endif

// Swaps the open stream's descriptor for one that cannot be read, so that
// every later read of the stream fails, as reads from a failing disk do: a
// directory's on POSIX systems, a write-only file's in `directory` on
// Windows. Works on both. False if that did not work.
bool makeReadsFail(std::FILE* stream, const std::filesystem::path& directory);

// Creates a named pipe (FIFO) at `path`; false if that did not work.
bool makeNamedPipe(const std::filesystem::path& path);

} // namespace plovin::test

#pragma once

#include <cstdio>
#include <filesystem>

namespace plovin::test {

// Faults a model file can meet on a real system, made on purpose. Where the
// platform cannot make them (fileFaultsAvailable is false), tests skip.
#if defined(_WIN32)
inline constexpr bool fileFaultsAvailable = false;
#else
inline constexpr bool fileFaultsAvailable = true;
#endif

// Swaps the open stream's descriptor for one of `directory`, so that every
// later read of the stream fails, as reads from a failing disk do. False if
// that did not work.
bool makeReadsFail(std::FILE* stream, const std::filesystem::path& directory);

// Creates a named pipe (FIFO) at `path`; false if that did not work.
bool makeNamedPipe(const std::filesystem::path& path);

} // namespace plovin::test

#pragma once

#include <cstddef>

// Random bytes for a key that must differ from run to run and cannot be
// guessed from outside the process.

// Fills `count` bytes from the operating system's random source: getrandom
// on Linux, the system's preferred generator (BCryptGenRandom) on Windows,
// getentropy in the browser and under Node (emscripten). False where there
// is no such source or it fails; the bytes are then unspecified.
bool systemRandomBytes(unsigned char* bytes, std::size_t count);

// Fills `count` bytes from what differs between runs and calls without the
// operating system's help: std::random_device, the clocks, the addresses the
// program was loaded and runs at, and a call counter, mixed by a 64-bit
// finaliser. Unpredictable only as far as those are; for platforms with no
// random source.
void fallbackRandomBytes(unsigned char* bytes, std::size_t count);

// The system's random bytes where it has them, the fallback's otherwise.
void randomKeyBytes(unsigned char* bytes, std::size_t count);

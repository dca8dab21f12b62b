#include "platform/SystemRandom.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>

#if defined(__linux__)
#include <cerrno>
#include <sys/random.h>
#elif defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>
#elif defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

namespace {

// SplitMix64's finaliser: every input bit changes about half the output bits.
std::uint64_t mixed(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// The fallback's state: stays between calls, so that two calls in one run
// never give the same bytes.
std::uint64_t fallbackState = 0;

std::uint64_t randomDeviceWord() {
    // The random device may be missing (it throws) or deterministic on some
    // platforms; it is one input among several.
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        return 0;
    }
}

} // namespace

bool systemRandomBytes(unsigned char* bytes, std::size_t count) {
#if defined(__linux__)
    while (count > 0) {
        const ssize_t got = getrandom(bytes, count, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
#elif defined(_WIN32)
    while (count > 0) {
        const ULONG chunk = static_cast<ULONG>(std::min<std::size_t>(count, 1u << 20));
        if (!BCRYPT_SUCCESS(
                BCryptGenRandom(nullptr, bytes, chunk, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
            return false;
        }
        bytes += chunk;
        count -= chunk;
    }
    return true;
#elif defined(__EMSCRIPTEN__)
    // getentropy gives at most 256 bytes a call.
    constexpr std::size_t mostPerCall = 256;
    while (count > 0) {
        const std::size_t chunk = std::min(count, mostPerCall);
        if (getentropy(bytes, chunk) != 0) {
            return false;
        }
        bytes += chunk;
        count -= chunk;
    }
    return true;
#else
    (void)bytes;
    (void)count;
    return false;
#endif
}

void fallbackRandomBytes(unsigned char* bytes, std::size_t count) {
    const auto ticks = [](auto clockNow) {
        return static_cast<std::uint64_t>(clockNow.time_since_epoch().count());
    };
    int onTheStack = 0;
    fallbackState = mixed(fallbackState ^ randomDeviceWord());
    fallbackState = mixed(fallbackState ^ ticks(std::chrono::system_clock::now()));
    fallbackState = mixed(fallbackState ^ ticks(std::chrono::steady_clock::now()));
    fallbackState = mixed(fallbackState ^ reinterpret_cast<std::uintptr_t>(&onTheStack));
    fallbackState = mixed(fallbackState ^ reinterpret_cast<std::uintptr_t>(&fallbackState));
    fallbackState = mixed(fallbackState ^ reinterpret_cast<std::uintptr_t>(&fallbackRandomBytes));
    for (std::size_t at = 0; at < count; at += sizeof(std::uint64_t)) {
        // SplitMix64: a Weyl sequence through the finaliser.
        fallbackState += 0x9E3779B97F4A7C15ull;
        const std::uint64_t word = mixed(fallbackState);
        std::memcpy(bytes + at, &word, std::min(sizeof word, count - at));
    }
}

void randomKeyBytes(unsigned char* bytes, std::size_t count) {
    if (!systemRandomBytes(bytes, count)) {
        fallbackRandomBytes(bytes, count);
    }
}

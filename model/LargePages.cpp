#include "model/LargePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void adviseLargePages([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Transparent huge pages come in 2 MiB; only the aligned inside of the
    // array can use them.
    constexpr std::uintptr_t hugePageSize = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t alignedBegin = (begin + hugePageSize - 1) & ~(hugePageSize - 1);
    const std::uintptr_t alignedEnd = (begin + bytes) & ~(hugePageSize - 1);
    if (alignedEnd > alignedBegin) {
        madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
    }
#endif
}

#pragma once

#include <cstddef>

// Arrays smaller than this gain nothing from huge pages: a transparent huge
// page covers 2 MiB of aligned address space.
inline constexpr std::size_t hugePageAdviceMinimum = 2u * 1024 * 1024;

// Advises the kernel to back a freshly allocated array of `bytes` bytes
// with transparent huge pages, so that writing it takes one page fault per
// 2 MiB rather than one per 4 KiB. On Linux: madvise(MADV_HUGEPAGE) on the
// whole pages inside the array, for arrays of hugePageAdviceMinimum or
// more. Elsewhere, and where the kernel declines, it does nothing: the hint
// changes only how fast the memory is handed out, never what it holds.
void adviseHugePages(void* begin, std::size_t bytes);

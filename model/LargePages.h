#pragma once

#include <cstddef>

// Tells the system that a large, freshly allocated array is about to be
// filled from start to end, so that it may back it with large pages: a model
// of millions of faces otherwise spends a good part of its load time taking
// one page fault per 4 KiB. Only a hint; does nothing where the platform has
// no such hint or the array is too small to gain from it.
void adviseLargePages(void* memory, std::size_t bytes);

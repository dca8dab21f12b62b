#pragma once

#include "model/ObjModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Reads one OBJ file into a model record in two passes: the first counts the
// statements, the second fills arrays of exactly the counted sizes. Lines are
// taken in pieces of at most 254 characters, as a 255-byte fgets
// gives them, and classified by their first two characters; the values are
// exactly those sscanf would read. Writes the report lines (path, open
// result, counts) to `report`; makes no GL calls.
//
// A large regular file is cut at newlines into ranges that are counted and
// filled by a few threads; the result does not depend on the cut.
class ObjReader {
public:
    // Each thread holds one block buffer; a few threads already keep up with
    // the page cache, and the buffers stay within a few MiB.
    static constexpr unsigned defaultThreadLimit = 4;

    // How the work is cut up. Only speed depends on it; tests shrink it to
    // put block and range boundaries everywhere.
    struct Tuning {
        std::size_t blockSize = 256 * 1024;
        std::int64_t rangeSize = 4 * 1024 * 1024;
        unsigned maxThreads = 0; // 0: one per core, up to defaultThreadLimit
    };

    ObjReader() = default;
    explicit ObjReader(const Tuning& settings) : tuning(settings) {}

    void read(const char* path, ObjModel& model, std::FILE* report);

private:
    Tuning tuning;
};

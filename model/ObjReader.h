#pragma once

#include "model/ObjModel.h"
#include "model/ObjPieceScanner.h"
#include "model/ObjReadOutcome.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

// Reads one OBJ file into a model record in two passes over the open file:
// the first counts the statements, the second fills arrays of exactly the
// counted sizes. Lines are taken in pieces of at most 254 characters, as a
// 255-byte fgets gives them, and classified by their first two characters;
// the values are exactly those sscanf would read. Prints nothing and makes
// no GL calls: the outcome says what happened, and any outcome but Loaded
// leaves the record empty.
class ObjReader {
public:
    struct Settings {
        // Only speed depends on it; tests shrink it to put block boundaries
        // everywhere.
        std::size_t blockSize = ObjPieceScanner::defaultBlockSize;
        // The memory the arrays may take. Unset: ask the system, and take
        // any size where it cannot tell.
        std::optional<std::uint64_t> availableMemory;
        // Called with the open file between the two passes (tests change
        // the file there).
        std::function<void(std::FILE*)> betweenPasses;
    };

    ObjReader() = default;
    explicit ObjReader(Settings readSettings) : settings(std::move(readSettings)) {}

    ObjReadOutcome read(const char* path, ObjModel& model) const;

    // Whether arrays for these counts fit in the memory the settings allow.
    static bool arraysFit(const ObjStatementCounts& counts, const Settings& settings);

private:
    Settings settings;
};

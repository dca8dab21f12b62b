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
// counted sizes, and must take exactly the bytes the first took. Lines are
// taken in pieces of at most 254 characters, as a 255-byte fgets gives
// them, and classified by their first two characters; the values are
// exactly those sscanf would read. Prints nothing and makes no GL calls: it
// tells its caller through the progress calls as it gets there, the outcome
// says what happened, and any outcome but Loaded leaves the record empty.
class ObjReader {
public:
    // What the program needs beyond the model's arrays to open its window
    // and draw (the GL driver, its threads and the window's buffers),
    // measured with Mesa's software renderer with room to spare. The memory
    // check keeps it free, so that a model that loads leaves room to show it.
    static constexpr std::uint64_t windowReserveBytes = 320ull * 1024 * 1024;

    struct Settings {
        // Only speed depends on it; tests shrink it to put block boundaries
        // everywhere.
        std::size_t blockSize = ObjPieceScanner::defaultBlockSize;
        // The memory the program may still take. Unset: ask the system, and
        // take any size where it cannot tell.
        std::optional<std::uint64_t> availableMemory;
        // Ask for huge pages for the large arrays (see HugePageAdvice.h).
        // Only speed depends on it; the benchmark turns it off to compare.
        bool adviseHugePages = true;
        // Called with the open file between the two passes, and before each
        // block read of the filling pass (tests change the file there).
        std::function<void(std::FILE*)> betweenPasses;
        std::function<void(std::FILE*)> beforeFillingBlockRead;
    };

    // Called as reading gets there: right after the file opened, before
    // the first read; and right after the counting pass, with counts that
    // fit the model, before the memory check and the filling pass.
    struct Progress {
        std::function<void()> opened;
        std::function<void(const ObjStatementCounts&)> counted;
    };

    ObjReader() = default;
    explicit ObjReader(Settings readSettings) : settings(std::move(readSettings)) {}

    ObjReadOutcome read(const char* path, ObjModel& model,
                        const Progress& progress = Progress()) const;

    // Whether arrays for these counts fit, with the window's reserve, in the
    // memory the settings allow.
    static bool arraysFit(const ObjStatementCounts& counts, const Settings& settings);

private:
    Settings settings;
};

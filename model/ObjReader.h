#pragma once

#include "model/ObjModel.h"
#include "model/ObjPieceScanner.h"
#include "model/ObjReadOutcome.h"
#include "platform/AvailableMemory.h"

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
    // and draw (the GL driver, its threads and the window's buffers), in
    // each kind of memory the system limits, measured under Mesa's software
    // renderer on a two-core machine with its shader cache off
    // (bench/window_reserve.sh). The memory check keeps both free, each in
    // its own kind of room, so that a model that loads leaves room to show
    // it.
    //   Resident: the program's resident growth from its models loaded to
    //   frames drawn, 88 to 89 MiB (22 to 24 MiB of it anonymous, the rest
    //   the driver's code), and a sixth more for the rendering threads of
    //   larger machines.
    static constexpr std::uint64_t windowResidentReserveBytes = 104ull * 1024 * 1024;
    //   Address space: mapped but mostly never touched (LLVM, the memory
    //   pools and stacks of the driver's threads); every limit at least 576
    //   MiB above the load drew, smaller ones crashed or drew depending on
    //   where the pools landed. A third more for more rendering threads,
    //   each of which may map a 64 MiB pool.
    static constexpr std::uint64_t windowAddressSpaceReserveBytes = 768ull * 1024 * 1024;

    struct Settings {
        // Only speed depends on it; tests shrink it to put block boundaries
        // everywhere.
        std::size_t blockSize = ObjPieceScanner::defaultBlockSize;
        // The memory the program may still take. Unset: ask the system
        // (availableMemoryRoom); a kind of room that is unknown takes any
        // size.
        std::optional<MemoryRoom> memoryRoom;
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

    // Whether arrays for these counts fit, with the window's reserves, in
    // the memory the settings allow: each reserve in its own kind of room.
    static bool arraysFit(const ObjStatementCounts& counts, const Settings& settings);

private:
    Settings settings;
};

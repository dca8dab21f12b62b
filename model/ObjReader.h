#pragma once

#include "model/ObjModel.h"
#include "model/ObjPieceScanner.h"
#include "model/ObjReadOutcome.h"
#include "platform/AvailableMemory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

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
    struct Settings {
        // Only speed depends on it; tests shrink it to put block boundaries
        // everywhere.
        std::size_t blockSize = ObjPieceScanner::defaultBlockSize;
        // The memory the process may still take, asked once the file is
        // counted, before the arrays are allocated (the program asks the
        // system: availableMemoryRoom). Unset, or a kind of room that is
        // unknown: any size fits, and only a failed allocation says
        // otherwise.
        std::function<MemoryRoom()> memoryRoom;
        // What must stay free in each kind of room beside the arrays: what
        // the caller needs once the model is loaded (the program: its
        // window).
        std::uint64_t residentReserveBytes = 0;
        std::uint64_t addressSpaceReserveBytes = 0;
        // Called with each array as it is allocated, before anything is
        // written to it (the program advises huge pages: adviseHugePages).
        // Only speed depends on it; the benchmark leaves it out to compare.
        std::function<void(void* begin, std::size_t bytes)> adviseArray;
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

    // Whether arrays for these counts fit, with the settings' reserves, in
    // the memory the settings allow: each reserve in its own kind of room.
    static bool arraysFit(const ObjStatementCounts& counts, const Settings& settings);

private:
    Settings settings;
};

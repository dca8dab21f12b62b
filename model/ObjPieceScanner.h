#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// Cuts a byte range of a file into the pieces a 255-byte fgets would return,
// without copying them: reads large blocks and hands out [begin, end) ranges.
// A piece ends after a '\n' or after pieceLength characters, whichever comes
// first, and the last piece may lack its newline. Bytes are taken as they are
// ('\r' and NUL are ordinary characters), exactly as fgets takes them.
//
// Since every '\n' ends a piece, a range that starts at the beginning of the
// file or just after a '\n' yields exactly the pieces fgets would yield there.
class ObjPieceScanner {
public:
    // The buffer of the fgets whose pieces are reproduced: its terminator
    // leaves room for pieceLength characters.
    static constexpr std::size_t pieceBufferSize = 255;
    static constexpr std::size_t pieceLength = pieceBufferSize - 1;
    static constexpr std::size_t maxBlockSize = 256 * 1024;
    static constexpr std::int64_t untilEndOfFile = std::numeric_limits<std::int64_t>::max();

    struct Range {
        std::int64_t begin = 0;
        std::int64_t end = untilEndOfFile;
    };

    // positional: read the range with pread (regular files); otherwise read
    // on from the descriptor's current position to its end (pipes, devices).
    // blockSize is clamped to [pieceLength, maxBlockSize].
    ObjPieceScanner(int descriptor, Range range, bool positional, std::size_t blockSize);

    // Calls visit(begin, end) for every piece in file order. A piece is never
    // empty; the bytes after `end` are not part of it.
    template <typename Visit> void forEachPiece(Visit&& visit) {
        const char* position = buffer;
        const char* dataEnd = position;
        for (;;) {
            if (static_cast<std::size_t>(dataEnd - position) < pieceLength && !atEnd) {
                refill(position, dataEnd);
                continue;
            }
            if (position == dataEnd) {
                return;
            }
            // Every piece but the range's last lies wholly inside the block:
            // refill keeps at least a full piece ahead of `position`.
            const std::size_t available = static_cast<std::size_t>(dataEnd - position);
            const std::size_t limit = available < pieceLength ? available : pieceLength;
            const void* newline = std::memchr(position, '\n', limit);
            const char* pieceEnd =
                newline ? static_cast<const char*>(newline) + 1 : position + limit;
            visit(position, pieceEnd);
            position = pieceEnd;
        }
    }

private:
    // Moves the unread tail to the front of the buffer and reads more after
    // it; sets atEnd once the range or the file ends or a read fails.
    void refill(const char*& position, const char*& dataEnd);
    long readSome(char* into, std::size_t wanted);

    int descriptor;
    Range range;
    bool positional;
    std::size_t blockSize;
    std::int64_t offset;
    bool atEnd = false;
    // On the stack of whoever scans: no allocation that could fail.
    char buffer[maxBlockSize];
};

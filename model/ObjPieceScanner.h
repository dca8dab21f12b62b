#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

// Cuts a file into the pieces a 255-byte fgets would return, without copying
// them: reads large blocks with fread and hands out [begin, end) ranges. A
// piece ends after a '\n' or after pieceLength characters, whichever comes
// first, and the last piece may lack its newline. Bytes are taken as they are
// ('\r' and NUL are ordinary characters), exactly as fgets takes them.
class ObjPieceScanner {
public:
    static constexpr std::size_t pieceLength = 254;
    static constexpr std::size_t blockSize = 256 * 1024;

    explicit ObjPieceScanner(std::FILE* file);

    // Calls visit(begin, end) for every piece in file order. A piece is never
    // empty; the bytes after `end` are not part of it.
    template <typename Visit> void forEachPiece(Visit&& visit) {
        const char* position = buffer.data();
        const char* dataEnd = position;
        for (;;) {
            if (static_cast<std::size_t>(dataEnd - position) < pieceLength && !atEndOfFile) {
                refill(position, dataEnd);
                continue;
            }
            if (position == dataEnd) {
                return;
            }
            // Every piece but the file's last lies wholly inside the block:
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
    // it; sets atEndOfFile once fread gives nothing more.
    void refill(const char*& position, const char*& dataEnd);

    std::FILE* file;
    std::vector<char> buffer;
    bool atEndOfFile = false;
};

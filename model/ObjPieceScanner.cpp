#include "model/ObjPieceScanner.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

ObjPieceScanner::ObjPieceScanner(int file, Range bytes, bool byOffset, std::size_t size)
    : descriptor(file), range(bytes), positional(byOffset),
      blockSize(std::clamp(size, pieceLength, maxBlockSize)), offset(bytes.begin) {}

long ObjPieceScanner::readSome(char* into, std::size_t wanted) {
    for (;;) {
        const ssize_t got =
            positional ? pread(descriptor, into, wanted, offset) : read(descriptor, into, wanted);
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

void ObjPieceScanner::refill(const char*& position, const char*& dataEnd) {
    const std::size_t tail = static_cast<std::size_t>(dataEnd - position);
    std::memmove(buffer, position, tail);
    std::size_t filled = tail;
    // Keep reading until the block is full or the range ends, so that short
    // reads never end the file early. A failed read ends it, as it ends fgets.
    while (filled < blockSize && offset < range.end) {
        const auto left = static_cast<std::uint64_t>(range.end - offset);
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(blockSize - filled, left));
        const long got = readSome(buffer + filled, wanted);
        if (got <= 0) {
            atEnd = true;
            break;
        }
        filled += static_cast<std::size_t>(got);
        offset += got;
    }
    if (offset >= range.end) {
        atEnd = true;
    }
    position = buffer;
    dataEnd = buffer + filled;
}

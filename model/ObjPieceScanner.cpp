#include "model/ObjPieceScanner.h"

ObjPieceScanner::ObjPieceScanner(std::FILE* source) : file(source), buffer(blockSize) {}

void ObjPieceScanner::refill(const char*& position, const char*& dataEnd) {
    const std::size_t tail = static_cast<std::size_t>(dataEnd - position);
    char* start = buffer.data();
    std::memmove(start, position, tail);
    std::size_t filled = tail;
    // Keep reading until the block is full or the file ends, so that short
    // reads (pipes, signals) never end the file early.
    while (filled < buffer.size()) {
        const std::size_t got = std::fread(start + filled, 1, buffer.size() - filled, file);
        if (got == 0) {
            atEndOfFile = true;
            break;
        }
        filled += got;
    }
    position = start;
    dataEnd = start + filled;
}

#include "model/ObjPieceScanner.h"

#include <algorithm>

ObjPieceScanner::ObjPieceScanner(std::FILE* stream, std::size_t size)
    : file(stream), blockSize(std::max(size, pieceLength)), block(new char[blockSize + 1]) {}

bool ObjPieceScanner::refill(const char*& position, const char*& dataEnd, bool& atEnd) {
    char* const start = block.get();
    const std::size_t tail = static_cast<std::size_t>(dataEnd - position);
    std::memmove(start, position, tail);
    // fread keeps reading until the block is full, so a short count means
    // the end of the file or an error.
    const std::size_t wanted = blockSize - tail;
    const std::size_t got = std::fread(start + tail, 1, wanted, file);
    if (got < wanted) {
        if (std::ferror(file)) {
            return false;
        }
        atEnd = true;
    }
    position = start;
    dataEnd = start + tail + got;
    start[tail + got] = '\0';
    return true;
}

bool ObjPieceScanner::rewind() {
    // std::rewind cannot say whether it worked; a seek to the start can.
    return std::fseek(file, 0, SEEK_SET) == 0;
}

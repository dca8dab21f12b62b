#include "model/ObjPieceScanner.h"

#include "platform/TextMode.h"

#include <algorithm>

ObjPieceScanner::ObjPieceScanner(std::FILE* stream, std::size_t size)
    : file(stream), blockSize(std::max(size, pieceLength)),
      block(new char[blockSize + readAhead]()) {
    if constexpr (textModeEndsAtCtrlZ) {
        // Where text mode ends the input at a Ctrl-Z, the runtime drops the
        // byte from what it hands out, and a buffered fread whose request
        // ends past the runtime's buffer may read on after it (Wine's does).
        // Unbuffered, each fread goes straight to the text-mode read, which
        // stops there and comes back short: the scanner ends the input at
        // the first short read, and at a Ctrl-Z byte if one is delivered.
        // The blocks are large, so the runtime's buffer saved no calls.
        std::setvbuf(file, nullptr, _IONBF, 0);
    }
}

bool ObjPieceScanner::refill(const char*& position, const char*& dataEnd, bool& atEnd) {
    char* const start = block.get();
    const std::size_t tail = static_cast<std::size_t>(dataEnd - position);
    std::memmove(start, position, tail);
    if (beforeBlockRead && *beforeBlockRead) {
        (*beforeBlockRead)(file);
    }
    // fread keeps reading until the block is full, so a short count means
    // the end of the file or an error.
    char* const fresh = start + tail;
    const std::size_t wanted = blockSize - tail;
    std::size_t got = std::fread(fresh, 1, wanted, file);
    if (got < wanted) {
        if (std::ferror(file)) {
            return false;
        }
        atEnd = true;
    }
    if constexpr (textModeEndsAtCtrlZ) {
        if (const void* stop = std::memchr(fresh, ctrlZ, got)) {
            got = static_cast<std::size_t>(static_cast<const char*>(stop) - fresh);
            atEnd = true;
        }
    }
    passSummary.add(fresh, got);
    position = start;
    dataEnd = fresh + got;
    fresh[got] = '\0';
    return true;
}

bool ObjPieceScanner::rewind() {
    passSummary = ObjPassSummary();
    // std::rewind cannot say whether it worked; a seek to the start can.
    return std::fseek(file, 0, SEEK_SET) == 0;
}

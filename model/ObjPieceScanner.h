#pragma once

#include "model/ObjNewlineMask.h"
#include "model/ObjPassSummary.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

// Cuts an open file into the pieces a 255-byte fgets would return, without
// copying them: reads large blocks with fread and hands out [begin, end)
// ranges. A piece ends after a '\n' or after pieceLength characters,
// whichever comes first, and the last piece may lack its newline. Bytes are
// taken as the stream delivers them ('\r' and NUL are ordinary characters,
// and whatever a text-mode stream translates is translated for both), so the
// pieces are exactly those fgets would give on the same stream. Where text
// mode ends the input at a Ctrl-Z byte, the scanner ends it there itself.
// Each pass keeps a summary of the bytes it took, so that two passes can be
// shown to have read the same file.
class ObjPieceScanner {
public:
    // The buffer of the fgets whose pieces are reproduced: its terminator
    // leaves room for pieceLength characters.
    static constexpr std::size_t pieceBufferSize = 255;
    static constexpr std::size_t pieceLength = pieceBufferSize - 1;
    static constexpr std::size_t defaultBlockSize = 256 * 1024;
    // How many bytes after every piece may be read, though they are no part
    // of it: the number scanner loads eight bytes at a time, and the
    // newlines are found a mask of 64 bytes at a time.
    static constexpr std::size_t readAhead = ObjNewlineMask::span;

    // blockSize is raised to at least pieceLength. The block lives on the
    // heap; allocating it may throw std::bad_alloc. The stream must not
    // have been read yet (where text mode ends at Ctrl-Z, the scanner turns
    // the stream's buffering off).
    ObjPieceScanner(std::FILE* file, std::size_t blockSize);

    using BlockReadHook = std::function<void(std::FILE*)>;

    // Calls visit(begin, end) for every piece from the stream's current
    // position to its end, in order, while visit returns true. A piece is
    // never empty, and the readAhead bytes after its last one are readable:
    // the next piece's, or after the last piece of the file a NUL, as in the
    // fgets buffer, then bytes of no meaning. Returns false if a read failed.
    template <typename Visit> bool forEachPiece(Visit&& visit) {
        // The piece being gathered starts at pieceStart; the bytes before
        // `scanned` have been searched for newlines. The newlines of each
        // span of bytes come from one mask, lowest bit first.
        const char* pieceStart = block.get();
        const char* scanned = pieceStart;
        const char* dataEnd = pieceStart;
        bool atEnd = false;
        for (;;) {
            if (scanned == dataEnd) {
                // No newline from pieceStart on: as much of it as fills
                // pieces is pieces whatever follows, the rest waits for
                // the next block, or is the file's last piece.
                while (static_cast<std::size_t>(dataEnd - pieceStart) >= pieceLength) {
                    if (!visit(pieceStart, pieceStart + pieceLength)) {
                        return true;
                    }
                    pieceStart += pieceLength;
                }
                if (atEnd) {
                    if (pieceStart != dataEnd) {
                        visit(pieceStart, dataEnd);
                    }
                    return true;
                }
                const std::size_t tail = static_cast<std::size_t>(dataEnd - pieceStart);
                if (!refill(pieceStart, dataEnd, atEnd)) {
                    return false;
                }
                scanned = pieceStart + tail;
                continue;
            }
            const auto left = static_cast<std::size_t>(dataEnd - scanned);
            std::uint64_t newlines = ObjNewlineMask::of(scanned);
            const char* const span = scanned;
            if (left < ObjNewlineMask::span) {
                // The bytes after the data mean nothing.
                newlines &= (std::uint64_t{1} << left) - 1;
                scanned = dataEnd;
            } else {
                scanned += ObjNewlineMask::span;
            }
            while (newlines != 0) {
                const char* const lineEnd = span + ObjNewlineMask::lowestBit(newlines) + 1;
                newlines &= newlines - 1;
                // A line longer than a piece is read in pieces.
                while (static_cast<std::size_t>(lineEnd - pieceStart) > pieceLength) {
                    if (!visit(pieceStart, pieceStart + pieceLength)) {
                        return true;
                    }
                    pieceStart += pieceLength;
                }
                if (!visit(pieceStart, lineEnd)) {
                    return true;
                }
                pieceStart = lineEnd;
            }
        }
    }

    // Takes the stream back to its start for another pass, with a fresh
    // summary; false if it cannot go back (a pipe, for one).
    bool rewind();

    // The bytes this pass has taken so far.
    const ObjPassSummary& summary() const { return passSummary; }

    // Called with the stream before each block is read from now on, until
    // cleared with nullptr (tests change the file there). Not copied: the
    // hook must outlive the reads.
    void setBeforeBlockRead(const BlockReadHook* hook) { beforeBlockRead = hook; }

private:
    // Moves the unread tail to the front of the block and reads more after
    // it; sets atEnd at the end of the file. False on a read error.
    bool refill(const char*& position, const char*& dataEnd, bool& atEnd);

    std::FILE* file;
    std::size_t blockSize;
    // blockSize bytes and the read-ahead, which begins with a NUL after the
    // data; cleared once, so that no byte read ahead is left unset.
    std::unique_ptr<char[]> block;
    ObjPassSummary passSummary;
    const BlockReadHook* beforeBlockRead = nullptr;
};

// Loads every input with the fast ObjReader and with the plain fgets + sscanf
// reader and aborts on any difference in the outcome or the record. Each
// input is read twice by the fast reader: as the program reads it, and in
// the smallest blocks it takes, so that block boundaries fall everywhere.
// Crashes and sanitizer reports end the run by themselves.
#include "ReaderComparison.h"
#include "model/ObjPieceScanner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

ObjReader::Settings smallestBlocks() {
    ObjReader::Settings settings;
    settings.blockSize = ObjPieceScanner::pieceLength;
    return settings;
}

void expectIdentical(ReaderComparison& comparison, const char* how, const std::uint8_t* data,
                     std::size_t size) {
    const std::string difference =
        comparison.compareBytes(reinterpret_cast<const char*>(data), size);
    if (!difference.empty()) {
        std::fprintf(stderr, "fast (%s) and plain readers differ: %s\n", how, difference.c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ReaderComparison asTheProgramReads;
    static ReaderComparison inSmallestBlocks(smallestBlocks());
    expectIdentical(asTheProgramReads, "as the program reads", data, size);
    expectIdentical(inSmallestBlocks, "in the smallest blocks", data, size);
    return 0;
}

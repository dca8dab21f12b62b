// Loads every input with the fast ObjReader and with the plain fgets + sscanf
// reader and aborts on any difference in the report lines or the record.
// Each input is read twice by the fast reader: as the program reads it, and
// cut into the smallest blocks and ranges, so that block and range
// boundaries fall everywhere. Crashes and sanitizer reports end the run by
// themselves.
#include "ReaderComparison.h"
#include "model/ObjPieceScanner.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

ObjReader::Tuning finelyCutTuning() {
    ObjReader::Tuning tuning;
    tuning.blockSize = ObjPieceScanner::pieceLength;
    tuning.rangeSize = 64;
    tuning.maxThreads = 3;
    return tuning;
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
    static ReaderComparison finelyCut(finelyCutTuning());
    expectIdentical(asTheProgramReads, "as the program reads", data, size);
    expectIdentical(finelyCut, "finely cut", data, size);
    return 0;
}

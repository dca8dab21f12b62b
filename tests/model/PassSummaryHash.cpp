// Prints the pass summary's hash of a fixed text, in hexadecimal: two runs
// print different hashes, since each run draws a key of its own
// (pass_summary_keys_test.cmake runs it twice).

#include "model/ObjPassSummary.h"

#include <cinttypes>
#include <cstdio>

int main() {
    static const char text[] = "v 1 2 3\nvn 0 0 1\nf 1//1 1//1 1//1\n";
    ObjPassSummary summary;
    summary.add(text, sizeof text - 1);
    std::printf("%016" PRIx64 "\n", summary.hash());
    return 0;
}

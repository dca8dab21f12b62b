#pragma once

#include "model/ObjReadOutcome.h"
#include "model/ObjReader.h"

#include <cstdio>

// The console lines of a model load, each printed at its moment: the path
// before the file is opened; "file opened" as soon as it is, and the counts
// as soon as the counting pass is done (through the reader's progress
// calls); then, at the end, the failure line if any. Each line is flushed as
// it is printed, so that the user sees how far loading got, and the lines
// reach a pipe or a file even if the process ends soon after.
class ObjReport {
public:
    static void printPath(std::FILE* out, const char* path);
    static void printOpened(std::FILE* out);
    static void printCounts(std::FILE* out, const ObjStatementCounts& counts);
    // The line that ends a load that failed; nothing for a loaded model.
    static void printEnd(std::FILE* out, const ObjReadOutcome& outcome);

    // Progress calls that print "file opened" and the counts on `out`.
    static ObjReader::Progress progressOn(std::FILE* out);
};

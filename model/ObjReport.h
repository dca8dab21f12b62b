#pragma once

#include "model/ObjReadOutcome.h"

#include <cstdio>

// The console lines of a model load: the path before reading, then the open
// result, the counts and any failure. Each line is flushed as it is printed,
// so that it reaches a pipe or a file even if the process ends soon after.
class ObjReport {
public:
    static void printPath(std::FILE* out, const char* path);
    static void printOutcome(std::FILE* out, const ObjReadOutcome& outcome);
};

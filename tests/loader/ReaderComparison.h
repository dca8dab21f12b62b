#pragma once

#include "model/ObjReader.h"

#include <cstddef>
#include <string>

// Loads the same bytes with the fast ObjReader and with the plain
// fgets + sscanf reader and describes the first difference: in the report
// lines, the counts, which arrays exist, or any byte of the arrays (floats are
// compared by bit pattern). An empty description means identical results.
// The bytes go through a scratch file because the readers take a path. The
// fast reader runs with the given tuning (block size, ranges per thread).
class ReaderComparison {
public:
    explicit ReaderComparison(const ObjReader::Tuning& tuning = ObjReader::Tuning());
    ~ReaderComparison();
    ReaderComparison(const ReaderComparison&) = delete;
    ReaderComparison& operator=(const ReaderComparison&) = delete;

    std::string compareBytes(const char* data, std::size_t size);
    std::string compareBytes(const std::string& bytes) {
        return compareBytes(bytes.data(), bytes.size());
    }
    std::string compareFile(const char* path);

private:
    ObjReader fastReader;
    std::string scratchPath;
};

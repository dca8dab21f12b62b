#pragma once

#include "model/ObjReader.h"

#include <cstddef>
#include <string>

// Loads the same bytes with the fast ObjReader and with the plain
// fgets + sscanf reader and describes the first difference: in the outcome
// (status, whether counted, the counts), which arrays exist, or any byte of
// the arrays (floats are compared by bit pattern). An empty description
// means identical results. Bytes go through a scratch file because the
// readers take a path. Both readers run with the given settings.
class ReaderComparison {
public:
    explicit ReaderComparison(const ObjReader::Settings& settings = ObjReader::Settings());
    ~ReaderComparison();
    ReaderComparison(const ReaderComparison&) = delete;
    ReaderComparison& operator=(const ReaderComparison&) = delete;

    std::string compareBytes(const char* data, std::size_t size);
    std::string compareBytes(const std::string& bytes) {
        return compareBytes(bytes.data(), bytes.size());
    }
    // Loads an existing file with both readers, as it is.
    std::string compareFile(const char* path);

    const std::string& scratchFile() const { return scratchPath; }

private:
    void writeScratch(const char* data, std::size_t size) const;

    ObjReader::Settings settings;
    std::string scratchPath;
};

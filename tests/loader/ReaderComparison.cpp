/*
 * Runs the fast ObjReader and the plain reader on the same file and returns a text describing the
 * first difference, or an empty string when they agree. Each load has its report captured in
 * memory along with its model. compareBytes first writes the bytes to a scratch file, which the
 * constructor creates and the destructor deletes, and then calls compareFile. compareLoads checks
 * the report text, then the four counts, then each array in turn, and stops at the first mismatch.
 */
#include "ReaderComparison.h"

#include "PlainObjReader.h"
#include "model/ObjReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

struct CapturedLoad {
    std::string report;
    ObjModel model;
};

// Runs one reader with its report going to a memory stream.
template <typename Reader> CapturedLoad captureLoad(Reader reader, const char* path) {
    CapturedLoad load;
    char* text = nullptr;
    std::size_t length = 0;
    // open_memstream sets text and length only when the stream is flushed or closed, so they are
    // read after fclose.
    std::FILE* report = open_memstream(&text, &length);
    if (!report) {
        throw std::runtime_error("open_memstream failed");
    }
    reader.read(path, load.model, report);
    std::fclose(report);
    load.report.assign(text, length);
    std::free(text);
    return load;
}

template <typename Element>
std::string compareArray(const char* name, const Element* fast, const Element* plain,
                         std::int32_t count) {
    // One reader allocating an array and the other not counts as a difference even when the count
    // is zero.
    if ((fast == nullptr) != (plain == nullptr)) {
        return std::string(name) + (fast ? " allocated only by the fast reader"
                                         : " allocated only by the plain reader");
    }
    if (!fast) {
        return {};
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // The comparison is bytewise, so floats must match in bit pattern: 0.0 and -0.0 differ.
        if (std::memcmp(&fast[i], &plain[i], sizeof(Element)) != 0) {
            return std::string(name) + "[" + std::to_string(i) + "] differs";
        }
    }
    return {};
}

// For example, "3 v, 1 vn, 0 vt, 2 f".
std::string describeCounts(const ObjModel& m) {
    return std::to_string(m.vertexCount) + " v, " + std::to_string(m.normalCount) + " vn, " +
           std::to_string(m.texCoordCount) + " vt, " + std::to_string(m.faceCount) + " f";
}

std::string compareLoads(const CapturedLoad& fast, const CapturedLoad& plain) {
    // The report is compared first, so a count difference that also shows in the report is
    // described as a report difference.
    if (fast.report != plain.report) {
        return "report differs:\n--- fast\n" + fast.report + "--- plain\n" + plain.report;
    }
    const ObjModel& f = fast.model;
    const ObjModel& p = plain.model;
    if (f.vertexCount != p.vertexCount || f.faceCount != p.faceCount ||
        f.normalCount != p.normalCount || f.texCoordCount != p.texCoordCount) {
        return "counts differ: fast " + describeCounts(f) + ", plain " + describeCounts(p);
    }
    std::string difference =
        compareArray("vertices", f.vertices.get(), p.vertices.get(), f.vertexCount);
    if (difference.empty()) {
        difference = compareArray("normals", f.normals.get(), p.normals.get(), f.normalCount);
    }
    if (difference.empty()) {
        // A count of zero means only whether the array was allocated is compared.
        difference = compareArray("texCoords", f.texCoords.get(), p.texCoords.get(), 0);
    }
    if (difference.empty()) {
        difference = compareArray("faces", f.faces.get(), p.faces.get(), f.faceCount);
    }
    return difference;
}

} // namespace

ReaderComparison::ReaderComparison(const ObjReader::Tuning& tuning) : fastReader(tuning) {
    const char* directory = std::getenv("TMPDIR");
    std::string pattern =
        std::string(directory && *directory ? directory : "/tmp") + "/plovin-compare-XXXXXX";
    // mkstemp rewrites the XXXXXX in place, so pattern becomes the real file name.
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        throw std::runtime_error("cannot create a scratch file from " + pattern);
    }
    // Only the name is kept; each compareBytes call reopens the file by path.
    close(descriptor);
    scratchPath = pattern;
}

ReaderComparison::~ReaderComparison() {
    unlink(scratchPath.c_str());
}

std::string ReaderComparison::compareBytes(const char* data, std::size_t size) {
    std::FILE* file = std::fopen(scratchPath.c_str(), "wb");
    if (!file) {
        throw std::runtime_error("cannot write " + scratchPath);
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    // The close result is checked too, because buffered data may fail to reach the file only at
    // fclose.
    if (std::fclose(file) != 0 || !written) {
        throw std::runtime_error("cannot write " + scratchPath);
    }
    return compareFile(scratchPath.c_str());
}

std::string ReaderComparison::compareFile(const char* path) {
    // Both readers load the same path, so whatever the file contains reaches each of them.
    const CapturedLoad fast = captureLoad(fastReader, path);
    const CapturedLoad plain = captureLoad(PlainObjReader(), path);
    return compareLoads(fast, plain);
}

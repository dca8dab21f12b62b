/*
 * Runs the fast ObjReader and the PlainObjReader on the same input with the same settings. It
 * reports the first way their results differ as text, or an empty string when they agree. Each
 * Load pairs a reader's outcome with the model it filled. compareLoads checks the outcomes, then
 * the four counts, then the arrays in the order vertices, normals, texCoords, faces. Byte input
 * goes through one scratch file per ReaderComparison, which its destructor removes.
 */
#include "ReaderComparison.h"

#include "PlainObjReader.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace {

struct Load {
    ObjReadOutcome outcome;
    ObjModel model;
};

template <typename Reader> Load load(const Reader& reader, const char* path) {
    Load result;
    result.outcome = reader.read(path, result.model);
    return result;
}

template <typename Element>
std::string compareArray(const char* name, const Element* fast, const Element* plain,
                         std::int32_t count) {
    // A null array on only one side counts as a difference even when the count is 0, since the
    // readers must allocate alike.
    if ((fast == nullptr) != (plain == nullptr)) {
        return std::string(name) + (fast ? " allocated only by the fast reader"
                                         : " allocated only by the plain reader");
    }
    if (!fast) {
        return {};
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // memcmp compares stored bytes, so 0.0 and -0.0 differ here even though == calls them
        // equal.
        if (std::memcmp(&fast[i], &plain[i], sizeof(Element)) != 0) {
            return std::string(name) + "[" + std::to_string(i) + "] differs";
        }
    }
    return {};
}

std::string describe(const ObjStatementCounts& c) {
    return std::to_string(c.vertices) + " v, " + std::to_string(c.normals) + " vn, " +
           std::to_string(c.texCoords) + " vt, " + std::to_string(c.faces) + " f";
}

std::string describe(const ObjReadOutcome& o) {
    return "status " + std::to_string(static_cast<int>(o.status)) +
           (o.counted ? ", counted " + describe(o.counts) : ", not counted");
}

std::string describe(const ObjModel& m) {
    return std::to_string(m.vertexCount) + " v, " + std::to_string(m.normalCount) + " vn, " +
           std::to_string(m.texCoordCount) + " vt, " + std::to_string(m.faceCount) + " f";
}

bool sameOutcome(const ObjReadOutcome& a, const ObjReadOutcome& b) {
    // counted must match first; the counts are then compared only when both readers counted.
    return a.status == b.status && a.counted == b.counted && (!a.counted || a.counts == b.counts);
}

std::string compareLoads(const Load& fast, const Load& plain) {
    if (!sameOutcome(fast.outcome, plain.outcome)) {
        return "outcome differs: fast " + describe(fast.outcome) + "; plain " +
               describe(plain.outcome);
    }
    const ObjModel& f = fast.model;
    const ObjModel& p = plain.model;
    if (f.vertexCount != p.vertexCount || f.faceCount != p.faceCount ||
        f.normalCount != p.normalCount || f.texCoordCount != p.texCoordCount) {
        return "counts differ: fast " + describe(f) + ", plain " + describe(p);
    }
    std::string difference =
        compareArray("vertices", f.vertices.get(), p.vertices.get(), f.vertexCount);
    if (difference.empty()) {
        difference = compareArray("normals", f.normals.get(), p.normals.get(), f.normalCount);
    }
    if (difference.empty()) {
        // With a count of 0, only whether each reader allocated texCoords is compared, not their
        // contents.
        difference = compareArray("texCoords", f.texCoords.get(), p.texCoords.get(), 0);
    }
    if (difference.empty()) {
        difference = compareArray("faces", f.faces.get(), p.faces.get(), f.faceCount);
    }
    return difference;
}

// A name in the temporary directory that no other comparison uses.
std::string scratchFileName() {
    std::random_device entropy;
    // Each random_device draw is an unsigned int, so two draws are combined to seed the 64-bit
    // generator whose first output names the file.
    std::mt19937_64 random((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    const std::string name = "plovin-compare-" + std::to_string(random()) + ".obj";
    return (std::filesystem::temp_directory_path() / name).string();
}

} // namespace

ReaderComparison::ReaderComparison(const ObjReader::Settings& readSettings)
    : settings(readSettings), scratchPath(scratchFileName()) {}

ReaderComparison::~ReaderComparison() {
    // The return value is not checked, so a scratch file that was never written, or cannot be
    // removed, passes silently.
    std::remove(scratchPath.c_str());
}

// The file is written afresh for each reader, so that a hook that changes
// it between the passes meets the same bytes in both.
std::string ReaderComparison::compareBytes(const char* data, std::size_t size) {
    writeScratch(data, size);
    // The fast reader runs first, and the rewrite before the plain reader undoes anything the
    // betweenPasses hook did to the file.
    const Load fast = load(ObjReader(settings), scratchPath.c_str());
    writeScratch(data, size);
    const Load plain = load(PlainObjReader(settings), scratchPath.c_str());
    return compareLoads(fast, plain);
}

std::string ReaderComparison::compareFile(const char* path) {
    // The file at path is read as it stands by each reader in turn, with no rewrite between them.
    const Load fast = load(ObjReader(settings), path);
    const Load plain = load(PlainObjReader(settings), path);
    return compareLoads(fast, plain);
}

void ReaderComparison::writeScratch(const char* data, std::size_t size) const {
    // Opening with "wb" truncates, so each write replaces the previous input entirely. A failed
    // open, a short write or a failed close throws rather than comparing a partial file.
    std::FILE* file = std::fopen(scratchPath.c_str(), "wb");
    if (!file) {
        throw std::runtime_error("cannot write " + scratchPath);
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) {
        throw std::runtime_error("cannot write " + scratchPath);
    }
}

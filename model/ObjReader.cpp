#include "model/ObjReader.h"

#include "model/ObjStatementParser.h"
#include "model/StrEqual.h"

#include <functional>
#include <memory>
#include <new>
#include <optional>

namespace {

using Status = ObjReadOutcome::Status;

// The counting pass: every piece is classified by its first two characters,
// tested in this order.
struct StatementCounter {
    ObjStatementCounts counts;

    bool operator()(const char* begin, const char* /*end*/) {
        if (strEqual(begin, "v ", 2)) {
            ++counts.vertices;
        } else if (strEqual(begin, "f ", 2)) {
            ++counts.faces;
        } else if (strEqual(begin, "vn", 2)) {
            ++counts.normals;
        } else if (strEqual(begin, "vt", 2)) {
            ++counts.texCoords;
        }
        return true;
    }
};

// The filling pass: each statement goes to the next entry of its array.
// Statements are counted again, so that a file that changed since the
// counting pass is noticed; one with more statements than the arrays hold
// stops the pass before anything is written past them.
struct ModelFiller {
    ObjModel& model;
    bool withTexCoords;
    ObjStatementCounts filled;
    bool overrun = false;

    bool operator()(const char* begin, const char* end) {
        if (strEqual(begin, "v ", 2)) {
            if (!hasRoom(filled.vertices, model.vertexCount)) {
                return stopAtOverrun();
            }
            ObjStatementParser::readVector(begin, end, ObjVectorStatement::Vertex,
                                           model.vertices[nextEntry(filled.vertices)]);
        } else if (strEqual(begin, "vn", 2)) {
            if (!hasRoom(filled.normals, model.normalCount)) {
                return stopAtOverrun();
            }
            ObjStatementParser::readVector(begin, end, ObjVectorStatement::Normal,
                                           model.normals[nextEntry(filled.normals)]);
        } else if (strEqual(begin, "f ", 2)) {
            if (!hasRoom(filled.faces, model.faceCount)) {
                return stopAtOverrun();
            }
            ObjStatementParser::readFace(begin, end, withTexCoords,
                                         model.faces[nextEntry(filled.faces)]);
        } else if (strEqual(begin, "vt", 2)) {
            if (!hasRoom(filled.texCoords, model.texCoordCount)) {
                return stopAtOverrun();
            }
            ++filled.texCoords;
        }
        return true;
    }

    static bool hasRoom(std::int64_t used, std::int32_t size) { return used < size; }

    // Ends the pass: the file holds more statements than were counted.
    bool stopAtOverrun() {
        overrun = true;
        return false;
    }

    // The index of the next entry, counted as taken; only called after
    // hasRoom, so it lies in the array.
    static std::size_t nextEntry(std::int64_t& used) { return static_cast<std::size_t>(used++); }
};

using ArrayAdvice = std::function<void(void*, std::size_t)>;

template <typename Element>
std::unique_ptr<Element[]> allocateArray(std::int64_t count, const ArrayAdvice& advise) {
    // Not value-initialised: the filling pass writes every entry whole, and
    // clearing first would touch every page twice.
    const auto entries = static_cast<std::size_t>(count);
    std::unique_ptr<Element[]> array(new Element[entries]);
    if (advise) {
        advise(array.get(), entries * sizeof(Element));
    }
    return array;
}

void allocateArrays(ObjModel& model, const ObjStatementCounts& counts, const ArrayAdvice& advise) {
    model.vertexCount = static_cast<std::int32_t>(counts.vertices);
    model.faceCount = static_cast<std::int32_t>(counts.faces);
    model.normalCount = static_cast<std::int32_t>(counts.normals);
    model.texCoordCount = static_cast<std::int32_t>(counts.texCoords);
    model.vertices = allocateArray<ObjVector>(counts.vertices, advise);
    model.normals = allocateArray<ObjVector>(counts.normals, advise);
    model.faces = allocateArray<ObjFace>(counts.faces, advise);
}

// Closes the file when reading ends, however it ends.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

// Both passes over the open file; `counts` is set once the counting pass
// has finished, whatever happens after it.
Status readOpenFile(std::FILE* file, ObjModel& model, const ObjReader::Settings& settings,
                    const ObjReader::Progress& progress,
                    std::optional<ObjStatementCounts>& counts) {
    ObjPieceScanner scanner(file, settings.blockSize);
    StatementCounter counter;
    if (!scanner.forEachPiece(counter)) {
        return Status::FailedToRead;
    }
    if (!counter.counts.fitInModel()) {
        return Status::TooManyStatements;
    }
    counts = counter.counts;
    if (progress.counted) {
        progress.counted(*counts);
    }
    if (!ObjReader::arraysFit(*counts, settings)) {
        return Status::OutOfMemory;
    }
    allocateArrays(model, *counts, settings.adviseArray);
    const ObjPassSummary counted = scanner.summary();
    if (settings.betweenPasses) {
        settings.betweenPasses(file);
    }
    if (!scanner.rewind()) {
        return Status::FailedToRead;
    }
    scanner.setBeforeBlockRead(&settings.beforeFillingBlockRead);
    ModelFiller filler{model, model.texCoordCount > 0, {}};
    const bool readToEnd = scanner.forEachPiece(filler);
    scanner.setBeforeBlockRead(nullptr);
    // The same statements are not enough: a file rewritten in place while
    // it was read could hold as many, half old and half new; the summaries
    // tell. The counts are compared too, as a second guard that costs
    // nothing: a changed file whose summary collides with the old one's
    // still fails if its statements changed.
    const bool sameBytes = scanner.summary() == counted;
    if (!readToEnd || filler.overrun || filler.filled != *counts || !sameBytes) {
        return Status::FailedToRead;
    }
    return Status::Loaded;
}

} // namespace

ObjReadOutcome ObjReader::read(const char* path, ObjModel& model, const Progress& progress) const {
    ObjReadOutcome outcome;
    model = ObjModel();
    const OpenFile file(std::fopen(path, "rt"));
    if (!file) {
        outcome.status = Status::FailedToOpen;
        return outcome;
    }
    if (progress.opened) {
        progress.opened();
    }
    std::optional<ObjStatementCounts> counts;
    try {
        outcome.status = readOpenFile(file.get(), model, settings, progress, counts);
    } catch (const std::bad_alloc&) {
        outcome.status = Status::OutOfMemory;
    }
    outcome.counted = counts.has_value();
    outcome.counts = counts.value_or(ObjStatementCounts());
    if (outcome.status != Status::Loaded) {
        // Nothing half-read is kept.
        model = ObjModel();
    }
    return outcome;
}

bool ObjReader::arraysFit(const ObjStatementCounts& counts, const Settings& settings) {
    if (!settings.memoryRoom) {
        return true;
    }
    const MemoryRoom room = settings.memoryRoom();
    const auto entries = [](std::int64_t count) { return static_cast<std::uint64_t>(count); };
    const std::uint64_t bytes = entries(counts.vertices) * sizeof(ObjVector) +
                                entries(counts.normals) * sizeof(ObjVector) +
                                entries(counts.faces) * sizeof(ObjFace);
    const auto fits = [bytes](std::optional<std::uint64_t> left, std::uint64_t reserve) {
        return !left || bytes + reserve <= *left;
    };
    return fits(room.resident, settings.residentReserveBytes) &&
           fits(room.addressSpace, settings.addressSpaceReserveBytes);
}

#include "model/ObjReader.h"

#include "model/ObjPieceScanner.h"
#include "model/ObjStatementParser.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uintptr_t hugePageSize = 2 * 1024 * 1024;
constexpr std::size_t newlineSearchChunk = 4096;

// A piece's first two characters decide what it is, as StrEqual(piece, "v ",
// 2) and its siblings decide it for an fgets buffer. A one-character piece
// has its terminator as second character, which matches none of them.
enum class Statement { Vertex, Normal, TexCoord, Face, Other };

inline Statement classify(const char* begin, const char* end) {
    if (end - begin < 2) {
        return Statement::Other;
    }
    const char first = begin[0];
    const char second = begin[1];
    if (first == 'v') {
        if (second == ' ') {
            return Statement::Vertex;
        }
        if (second == 'n') {
            return Statement::Normal;
        }
        if (second == 't') {
            return Statement::TexCoord;
        }
    } else if (first == 'f' && second == ' ') {
        return Statement::Face;
    }
    return Statement::Other;
}

struct StatementCounts {
    std::int64_t vertices = 0;
    std::int64_t faces = 0;
    std::int64_t normals = 0;
    std::int64_t texCoords = 0;

    bool fitInModel() const {
        constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
        return vertices <= limit && faces <= limit && normals <= limit && texCoords <= limit;
    }
    void add(const StatementCounts& other) {
        vertices += other.vertices;
        faces += other.faces;
        normals += other.normals;
        texCoords += other.texCoords;
    }
};

// The file as the passes see it: the ranges it is cut into, and how to read
// them. Pipes and other unseekable files are one range read front to back.
struct FileLayout {
    int descriptor = -1;
    bool positional = false;
    std::vector<ObjPieceScanner::Range> ranges;
};

// Finds the first byte after a '\n' at or after `from`, or -1 if there is
// none before `limit`.
std::int64_t nextLineStart(int descriptor, std::int64_t from, std::int64_t limit) {
    char chunk[newlineSearchChunk];
    while (from < limit) {
        const ssize_t got = pread(descriptor, chunk, sizeof chunk, from);
        if (got <= 0) {
            return -1;
        }
        if (const void* newline = std::memchr(chunk, '\n', static_cast<std::size_t>(got))) {
            return from + (static_cast<const char*>(newline) - chunk) + 1;
        }
        from += got;
    }
    return -1;
}

// Cuts a regular file just after newlines into ranges of about rangeSize
// bytes. The last range runs to the end of the file, wherever that is when it
// is read, as fgets would.
FileLayout layOut(int descriptor, const ObjReader::Tuning& tuning) {
    FileLayout layout;
    layout.descriptor = descriptor;
    struct stat status {};
    layout.positional = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    const std::int64_t size = layout.positional ? status.st_size : 0;
    const std::int64_t rangeSize = std::max<std::int64_t>(1, tuning.rangeSize);
    std::int64_t begin = 0;
    while (size - begin > rangeSize) {
        const std::int64_t cut = nextLineStart(descriptor, begin + rangeSize, size);
        if (cut < 0 || cut >= size) {
            break;
        }
        layout.ranges.push_back({begin, cut});
        begin = cut;
    }
    layout.ranges.push_back({begin, ObjPieceScanner::untilEndOfFile});
    return layout;
}

unsigned threadCount(const ObjReader::Tuning& tuning, std::size_t rangeCount) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned limit =
        tuning.maxThreads > 0 ? tuning.maxThreads : std::min(cores, ObjReader::defaultThreadLimit);
    return static_cast<unsigned>(std::min<std::size_t>(limit, rangeCount));
}

// Runs work(i) once for every range i: this thread and up to threads - 1
// helpers take the next undone range until none is left, so a core slowed
// by other work simply takes fewer. Where no helper can be started this
// thread does all the work, so a starved process still loads its model.
template <typename Work>
void forEachRange(std::size_t rangeCount, unsigned threads, const Work& work) {
    std::atomic<std::size_t> next{0};
    const auto takeRanges = [&next, rangeCount, &work] {
        for (std::size_t i = next++; i < rangeCount; i = next++) {
            work(i);
        }
    };
    std::vector<std::thread> helpers;
    try {
        helpers.reserve(threads);
        for (unsigned t = 1; t < threads; ++t) {
            helpers.emplace_back(takeRanges);
        }
    } catch (const std::exception&) {
        // Fewer helpers, or none: the ranges are shared among those running.
    }
    takeRanges();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

StatementCounts countRange(const FileLayout& layout, std::size_t range,
                           const ObjReader::Tuning& tuning) {
    StatementCounts counts;
    ObjPieceScanner scanner(layout.descriptor, layout.ranges[range], layout.positional,
                            tuning.blockSize);
    scanner.forEachPiece([&counts](const char* begin, const char* end) {
        switch (classify(begin, end)) {
        case Statement::Vertex:
            ++counts.vertices;
            break;
        case Statement::Normal:
            ++counts.normals;
            break;
        case Statement::TexCoord:
            ++counts.texCoords;
            break;
        case Statement::Face:
            ++counts.faces;
            break;
        case Statement::Other:
            break;
        }
    });
    return counts;
}

// Asks the kernel to back a large array with huge pages: a model of millions
// of faces otherwise spends much of its load time in page faults. Only the
// 2 MiB-aligned inside of the block is advised; it is a hint and may fail.
void adviseHugePages(void* memory, std::size_t bytes) {
    const auto begin = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t alignedBegin = (begin + hugePageSize - 1) & ~(hugePageSize - 1);
    const std::uintptr_t alignedEnd = (begin + bytes) & ~(hugePageSize - 1);
    if (alignedEnd > alignedBegin) {
        madvise(reinterpret_cast<void*>(alignedBegin), alignedEnd - alignedBegin, MADV_HUGEPAGE);
    }
}

template <typename Element> Element* allocateArray(std::int32_t count) {
    const auto size = static_cast<std::size_t>(count);
    // Not value-initialised: the second pass writes every entry whole, and
    // clearing first would touch every page twice.
    Element* array = new Element[size];
    adviseHugePages(array, size * sizeof(Element));
    return array;
}

bool allocateArrays(ObjModel& model) {
    try {
        model.vertices.reset(allocateArray<ObjVector>(model.vertexCount));
        model.normals.reset(allocateArray<ObjVector>(model.normalCount));
        model.faces.reset(allocateArray<ObjFace>(model.faceCount));
    } catch (const std::bad_alloc&) {
        model = ObjModel();
        return false;
    }
    return true;
}

// Where one range's entries go in the arrays: from its first indices up to,
// not including, the next range's. The limits keep a file that changed
// between the passes from writing past its share.
struct FillSlots {
    std::int64_t vertex = 0;
    std::int64_t normal = 0;
    std::int64_t face = 0;
    std::int64_t vertexEnd = 0;
    std::int64_t normalEnd = 0;
    std::int64_t faceEnd = 0;
};

std::vector<FillSlots> slotsOfRanges(const std::vector<StatementCounts>& counts) {
    std::vector<FillSlots> slots(counts.size());
    StatementCounts before;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        slots[i].vertex = before.vertices;
        slots[i].normal = before.normals;
        slots[i].face = before.faces;
        before.add(counts[i]);
        slots[i].vertexEnd = before.vertices;
        slots[i].normalEnd = before.normals;
        slots[i].faceEnd = before.faces;
    }
    return slots;
}

// Entries the second pass did not reach (the file shrank between the passes)
// are cleared, so that every entry is defined.
template <typename Element> void clearSlots(std::int64_t from, std::int64_t end, Element* array) {
    for (std::int64_t i = from; i < end; ++i) {
        array[i] = Element{};
    }
}

void fillRange(const FileLayout& layout, std::size_t range, FillSlots slots, ObjModel& model,
               const ObjReader::Tuning& tuning) {
    const bool withTexCoords = model.texCoordCount > 0;
    ObjVector* const vertices = model.vertices.get();
    ObjVector* const normals = model.normals.get();
    ObjFace* const faces = model.faces.get();
    ObjPieceScanner scanner(layout.descriptor, layout.ranges[range], layout.positional,
                            tuning.blockSize);
    scanner.forEachPiece([&](const char* begin, const char* end) {
        switch (classify(begin, end)) {
        case Statement::Vertex:
            if (slots.vertex < slots.vertexEnd) {
                ObjStatementParser::readVector(begin, end, 1, vertices[slots.vertex++]);
            }
            break;
        case Statement::Normal:
            if (slots.normal < slots.normalEnd) {
                ObjStatementParser::readVector(begin, end, 2, normals[slots.normal++]);
            }
            break;
        case Statement::Face:
            if (slots.face < slots.faceEnd) {
                ObjStatementParser::readFace(begin, end, withTexCoords, faces[slots.face++]);
            }
            break;
        case Statement::TexCoord:
        case Statement::Other:
            break;
        }
    });
    clearSlots(slots.vertex, slots.vertexEnd, vertices);
    clearSlots(slots.normal, slots.normalEnd, normals);
    clearSlots(slots.face, slots.faceEnd, faces);
}

void readOpenFile(int descriptor, ObjModel& model, std::FILE* report,
                  const ObjReader::Tuning& tuning) {
    const FileLayout layout = layOut(descriptor, tuning);
    const std::size_t rangeCount = layout.ranges.size();
    const unsigned threads = threadCount(tuning, rangeCount);
    std::vector<StatementCounts> rangeCounts(rangeCount);
    forEachRange(rangeCount, threads,
                 [&](std::size_t i) { rangeCounts[i] = countRange(layout, i, tuning); });
    StatementCounts counts;
    for (const StatementCounts& part : rangeCounts) {
        counts.add(part);
    }
    if (!counts.fitInModel()) {
        std::fprintf(report, "*** Too many statements in the file !\n");
        return;
    }
    model.vertexCount = static_cast<std::int32_t>(counts.vertices);
    model.faceCount = static_cast<std::int32_t>(counts.faces);
    model.normalCount = static_cast<std::int32_t>(counts.normals);
    model.texCoordCount = static_cast<std::int32_t>(counts.texCoords);
    std::fprintf(report, "%d Vertexs, ", model.vertexCount);
    std::fprintf(report, "%d Normals, ", model.normalCount);
    std::fprintf(report, "%d TexCoord, ", model.texCoordCount);
    std::fprintf(report, "%d Faces \n", model.faceCount);
    const std::vector<FillSlots> slots = slotsOfRanges(rangeCounts);
    if (!allocateArrays(model)) {
        std::fprintf(report, "*** Not enough memory for the model !\n");
        return;
    }
    if (!layout.positional) {
        lseek(descriptor, 0, SEEK_SET); // as rewind does; fails quietly on a pipe
    }
    forEachRange(rangeCount, threads,
                 [&](std::size_t i) { fillRange(layout, i, slots[i], model, tuning); });
}

} // namespace

void ObjReader::read(const char* path, ObjModel& model, std::FILE* report) {
    std::fprintf(report, "%s\n", path);
    std::FILE* file = std::fopen(path, "rt");
    if (!file) {
        std::fprintf(report, "*** Failed to open the file !\n");
        return;
    }
    std::fprintf(report, "file opened\n");
    // The passes read the descriptor directly, in large blocks; the stdio
    // stream only opens and closes the file.
    try {
        readOpenFile(fileno(file), model, report, tuning);
    } catch (const std::bad_alloc&) {
        // Only the small bookkeeping of the ranges can get here, when even
        // that does not fit; the model stays empty as for large arrays.
        model = ObjModel();
        std::fprintf(report, "*** Not enough memory for the model !\n");
    }
    std::fclose(file);
}

#include "model/ObjStatementParser.h"

#include "model/ObjNumberScanner.h"
#include "model/ObjPieceScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using Result = ObjScanResult;

constexpr int faceCorners = 4;

// The piece as fgets leaves it in its buffer: a C string, cut at its first
// NUL byte when it has one.
struct PieceString {
    char text[ObjPieceScanner::pieceBufferSize];

    PieceString(const char* begin, const char* end) {
        // Pieces are never longer than the fgets buffer holds; the bound is
        // kept anyway so that no caller can overrun it.
        const auto length = std::min(static_cast<std::size_t>(end - begin), sizeof text - 1);
        std::memcpy(text, begin, length);
        text[length] = '\0';
    }
};

// The characters before the first number: "v" or "vn" (the space after "v"
// is skipped as the numbers' leading white space).
std::ptrdiff_t prefixLength(ObjVectorStatement statement) {
    return statement == ObjVectorStatement::Vertex ? 1 : 2;
}

// The two sscanf paths are rare, and out of line their buffer stays off
// the stack of the quick paths.
[[gnu::noinline]] void scanVector(const char* begin, const char* end, ObjVectorStatement statement,
                                  ObjVector& vector) {
    const PieceString piece(begin, end);
    vector = ObjVector{};
    if (statement == ObjVectorStatement::Vertex) {
        std::sscanf(piece.text, "v %f %f %f", &vector.x, &vector.y, &vector.z);
    } else {
        std::sscanf(piece.text, "vn %f %f %f", &vector.x, &vector.y, &vector.z);
    }
}

[[gnu::noinline]] void scanFace(const char* begin, const char* end, bool withTexCoords,
                                ObjFace& face) {
    const PieceString piece(begin, end);
    face = ObjFace{};
    int* v = face.vertex;
    int* n = face.normal;
    if (withTexCoords) {
        int* t = face.texCoord;
        std::sscanf(piece.text, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d", &v[0], &t[0], &n[0], &v[1],
                    &t[1], &n[1], &v[2], &t[2], &n[2], &v[3], &t[3], &n[3]);
    } else {
        std::sscanf(piece.text, "f %d//%d %d//%d %d//%d %d//%d", &v[0], &n[0], &v[1], &n[1], &v[2],
                    &n[2], &v[3], &n[3]);
    }
}

// "%d" and then Slashes slashes of the format: a plain index and its
// slashes in one step where it can, one part at a time otherwise.
template <int Slashes, typename Scanner>
[[gnu::always_inline]] inline Result readIndexThenSlashes(Scanner& scanner, std::int32_t& index) {
    if (scanner.template readShortIndexThenSlashes<Slashes>(index)) {
        return Result::Matched;
    }
    Result result = scanner.readInt(index);
    for (int slash = 0; slash < Slashes && result == Result::Matched; ++slash) {
        result = scanner.expect('/');
    }
    return result;
}

// One corner, "%d/%d/%d" or "%d//%d"; the space before it in the format
// matches what the %d skips anyway.
template <bool WithTexCoords, typename Scanner>
[[gnu::always_inline]] inline Result readCorner(Scanner& scanner, ObjFace& face, int corner) {
    Result result = Result::Matched;
    if constexpr (WithTexCoords) {
        result = readIndexThenSlashes<1>(scanner, face.vertex[corner]);
        if (result == Result::Matched) {
            result = readIndexThenSlashes<1>(scanner, face.texCoord[corner]);
        }
    } else {
        result = readIndexThenSlashes<2>(scanner, face.vertex[corner]);
    }
    if (result == Result::Matched) {
        result = scanner.readInt(face.normal[corner]);
    }
    return result;
}

// Out of line, one for each kind of piece, so that the public functions
// only choose.
template <bool NewlineEnded>
[[gnu::noinline]] void readVectorFrom(const char* begin, const char* end,
                                      ObjVectorStatement statement, ObjVector& target) {
    // The numbers go straight into the array. Gathered in a local first, the
    // three floats were stored one at a time and then copied as 8 + 4 bytes:
    // a load that spans two stores waits for both to reach the cache.
    target = ObjVector{};
    ObjNumberScanner<NewlineEnded> scanner(begin + prefixLength(statement), end);
    Result result = scanner.readFloat(target.x);
    if (result == Result::Matched) {
        result = scanner.readFloat(target.y);
    }
    if (result == Result::Matched) {
        result = scanner.readFloat(target.z);
    }
    if (result == Result::Unsure) {
        scanVector(begin, end, statement, target);
    }
}

template <bool NewlineEnded, bool WithTexCoords>
[[gnu::noinline]] void readFaceFrom(const char* begin, const char* end, ObjFace& face) {
    face = ObjFace{};
    ObjNumberScanner<NewlineEnded> scanner(begin + 1, end);
    Result result = Result::Matched;
    for (int corner = 0; corner < faceCorners && result == Result::Matched; ++corner) {
        result = readCorner<WithTexCoords>(scanner, face, corner);
    }
    if (result == Result::Unsure) {
        scanFace(begin, end, WithTexCoords, face);
    }
}

bool endsInNewline(const char* end) {
    return end[-1] == '\n';
}

} // namespace

void ObjStatementParser::readVector(const char* begin, const char* end,
                                    ObjVectorStatement statement, ObjVector& target) {
    if (endsInNewline(end)) {
        readVectorFrom<true>(begin, end, statement, target);
    } else {
        readVectorFrom<false>(begin, end, statement, target);
    }
}

void ObjStatementParser::readFace(const char* begin, const char* end, bool withTexCoords,
                                  ObjFace& target) {
    if (endsInNewline(end)) {
        if (withTexCoords) {
            readFaceFrom<true, true>(begin, end, target);
        } else {
            readFaceFrom<true, false>(begin, end, target);
        }
    } else if (withTexCoords) {
        readFaceFrom<false, true>(begin, end, target);
    } else {
        readFaceFrom<false, false>(begin, end, target);
    }
}

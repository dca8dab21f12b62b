#pragma once

#include <cstdint>
#include <limits>

// How many statements of each kind a pass over an OBJ file met. Counted in
// 64 bits so that a file with more than a model can hold is noticed.
struct ObjStatementCounts {
    std::int64_t vertices = 0;
    std::int64_t faces = 0;
    std::int64_t normals = 0;
    std::int64_t texCoords = 0;

    bool fitInModel() const {
        constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
        return vertices <= limit && faces <= limit && normals <= limit && texCoords <= limit;
    }

    bool operator==(const ObjStatementCounts& other) const {
        return vertices == other.vertices && faces == other.faces && normals == other.normals &&
               texCoords == other.texCoords;
    }
    bool operator!=(const ObjStatementCounts& other) const { return !(*this == other); }
};

// What reading one OBJ file came to. Anything but Loaded leaves the model
// empty; `counted` says whether the counting pass finished, so that its
// counts can be reported even when a later step failed.
struct [[nodiscard]] ObjReadOutcome {
    enum class Status {
        Loaded,
        FailedToOpen,
        FailedToRead,      // a read error, or the file changed between the passes
        TooManyStatements, // more of one kind than an int32 count holds
        OutOfMemory,       // the arrays do not fit in the memory left
    };

    Status status = Status::Loaded;
    bool counted = false;
    ObjStatementCounts counts;
};

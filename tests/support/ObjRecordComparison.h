#pragma once

// Equality and printing of model record entries, for test expectations, and
// checks of a whole record.

#include "model/ObjFace.h"
#include "model/ObjModel.h"
#include "model/ObjVector.h"

#include <cstdint>
#include <ostream>
#include <vector>

inline bool operator==(const ObjVector& a, const ObjVector& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline void PrintTo(const ObjVector& v, std::ostream* out) {
    *out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline bool operator==(const ObjFace& a, const ObjFace& b) {
    for (int k = 0; k < 4; ++k) {
        if (a.vertex[k] != b.vertex[k] || a.normal[k] != b.normal[k] ||
            a.texCoord[k] != b.texCoord[k]) {
            return false;
        }
    }
    return true;
}

inline void PrintTo(const ObjFace& f, std::ostream* out) {
    auto group = [out](const char* name, const std::int32_t* values) {
        *out << name << " {" << values[0] << ", " << values[1] << ", " << values[2] << ", "
             << values[3] << "} ";
    };
    group("vertex", f.vertex);
    group("normal", f.normal);
    group("texCoord", f.texCoord);
}

namespace plovin::test {

enum class RecordDifferences {
    // Every differing entry is reported.
    reportEach,
    // The first differing entry ends the check (a fatal failure): in a large
    // file one misplaced boundary shifts everything after it.
    stopAtFirst,
};

// The record has exactly these vertices, normals and faces. Differing counts
// are a fatal failure, before any entry is compared; wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop the test there.
void expectRecordEntries(const ObjModel& model, const std::vector<ObjVector>& vertices,
                         const std::vector<ObjVector>& normals, const std::vector<ObjFace>& faces,
                         RecordDifferences differences);

// What a file that did not load leaves: zero counts and no arrays.
void expectEmptyRecord(const ObjModel& model);

} // namespace plovin::test

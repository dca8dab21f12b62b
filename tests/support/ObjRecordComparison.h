#pragma once

// Equality and printing of model record entries, for test expectations.

#include "model/ObjFace.h"
#include "model/ObjVector.h"

#include <cstdint>
#include <ostream>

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

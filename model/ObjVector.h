#pragma once

// A position or normal read from an OBJ file.
struct ObjVector {
    float x;
    float y;
    float z;
};

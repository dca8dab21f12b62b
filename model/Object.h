#pragma once

#include "model/ObjModel.h"
#include "model/StrEqual.h"

#include <memory>

// A drawable model: owns the record read from its OBJ file.
class Object {
public:
    static constexpr const char* modelDirectory = "Data/Models/";
    static constexpr const char* modelExtension = ".obj";

    std::unique_ptr<ObjModel> model;

    // Loads Data/Models/<name>.obj (relative to the working directory) into a
    // new record and reports the path, the open result and the counts on
    // standard output. A file that cannot be read whole leaves an empty model
    // and says so.
    void ObjLoadModel(const char* name);

    // 1 if the first n characters of a and b are equal, else 0 (the
    // comparison the reader classifies lines with).
    static int StrEqual(const char* a, const char* b, int n) { return strEqual(a, b, n); }

    // Draws every face as a lit polygon with the current transform.
    void draw() const;
};

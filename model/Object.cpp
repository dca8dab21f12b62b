/*
 * Loads one OBJ model and draws it with immediate-mode GL. ObjLoadModel builds the path, prints
 * it, reads into a fresh ObjModel with progress lines on standard output, then prints the end
 * line; draw walks the faces, turning each into one white polygon of up to four corners whose
 * indices are range-checked.
 */
#include "model/Object.h"

#include "model/ObjReport.h"

#include <GL/gl.h>
#include <cstdio>
#include <string>

void Object::ObjLoadModel(const char* name) {
    const std::string path = std::string(modelDirectory) + name + modelExtension;
    ObjReport::printPath(stdout, path.c_str());
    // Assigning here destroys any previous model before the new read starts.
    model = std::make_unique<ObjModel>();
    const ObjReadOutcome outcome =
        ObjReader(readSettings()).read(path.c_str(), *model, ObjReport::progressOn(stdout));
    ObjReport::printEnd(stdout, outcome);
}

void Object::draw() const {
    if (!model) {
        return;
    }
    const ObjModel& m = *model;
    for (std::int32_t f = 0; f < m.faceCount; ++f) {
        const ObjFace& face = m.faces[static_cast<std::size_t>(f)];
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_POLYGON);
        for (int k = 0; k < 4; ++k) {
            // Indices outside the arrays are skipped rather than trusted.
            const std::int32_t vertex = face.vertex[k];
            // OBJ indices count from 1, so index 1 reads vertices[0]; a zero index, as the parser
            // leaves for a corner the piece lacks, is skipped.
            if (vertex < 1 || vertex > m.vertexCount) {
                continue;
            }
            const std::int32_t normal = face.normal[k];
            // Without a valid normal the vertex keeps whatever normal GL last had set.
            if (normal >= 1 && normal <= m.normalCount) {
                const ObjVector& n = m.normals[static_cast<std::size_t>(normal - 1)];
                glNormal3f(n.x, n.y, n.z);
            }
            const ObjVector& v = m.vertices[static_cast<std::size_t>(vertex - 1)];
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
}

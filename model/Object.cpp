#include "model/Object.h"

#include "model/ObjReader.h"

#include <GL/gl.h>
#include <cstdio>
#include <string>

void Object::ObjLoadModel(const char* name) {
    const std::string path = std::string(modelDirectory) + name + modelExtension;
    model = std::make_unique<ObjModel>();
    ObjReader().read(path.c_str(), *model, stdout);
    // The program never exits on its own, so a report left in a full stdio
    // buffer (stdout to a pipe or file) would be lost.
    std::fflush(stdout);
}

int Object::StrEqual(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return 0;
        }
    }
    return 1;
}

void Object::draw() const {
    if (!model) {
        return;
    }
    const ObjModel& m = *model;
    for (std::int32_t f = 0; f < m.faceCount; ++f) {
        const ObjFace& face = m.faces[f];
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_POLYGON);
        for (int k = 0; k < 4; ++k) {
            // Indices outside the arrays are skipped rather than trusted.
            const std::int32_t vertex = face.vertex[k];
            if (vertex < 1 || vertex > m.vertexCount) {
                continue;
            }
            const std::int32_t normal = face.normal[k];
            if (normal >= 1 && normal <= m.normalCount) {
                const ObjVector& n = m.normals[normal - 1];
                glNormal3f(n.x, n.y, n.z);
            }
            const ObjVector& v = m.vertices[vertex - 1];
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    }
}

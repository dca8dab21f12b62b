#include "scene/World.h"

#include "scene/ModelNames.h"

#include <GL/gl.h>
#include <array>
#include <cstddef>

namespace {

struct Translation {
    GLfloat x, y, z;
};

struct Rotation {
    GLfloat degrees, x, y, z;
};

constexpr std::size_t maxRotations = 3;

// Where one model stands: moved by the translation, then turned by the first
// rotationCount rotations in the order listed. Each multiplies the matrix, so
// the last one listed is the first applied to the model's points.
struct Placement {
    const char* modelName;
    Object World::*model; // the member that holds the model
    Translation translation;
    std::array<Rotation, maxRotations> rotations;
    std::size_t rotationCount;
};

// In member order, which is also the order of loading and of drawing.
constexpr std::array<Placement, 3> placements = {{
    // The spinning top rests on its tip and leans over.
    {spinModelName,
     &World::spin,
     {20.0f, 0.0f, 20.0f},
     {{{45.0f, 1.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 1.0f, 0.0f}, {30.0f, 0.0f, 0.0f, 1.0f}}},
     3},
    {sphereModelName, &World::sphere, {10.0f, 0.0f, -10.0f}, {}, 0},
    // The torus hangs in the air, turned almost upright.
    {torusModelName,
     &World::torus,
     {15.0f, 25.0f, 0.0f},
     {{{110.0f, 1.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f, 1.0f}}},
     2},
}};

// Saves the matrix, places the model, draws it and restores the matrix, so
// the next placement starts from the same camera transform.
void drawPlaced(const Object& model, const Placement& placement) {
    glPushMatrix();
    const Translation& t = placement.translation;
    glTranslatef(t.x, t.y, t.z);
    for (std::size_t i = 0; i < placement.rotationCount; ++i) {
        const Rotation& r = placement.rotations[i];
        glRotatef(r.degrees, r.x, r.y, r.z);
    }
    model.draw();
    glPopMatrix();
}

} // namespace

World::World() {
    for (const Placement& placement : placements) {
        (this->*placement.model).ObjLoadModel(placement.modelName);
    }
}

void World::draw() const {
    for (const Placement& placement : placements) {
        drawPlaced(this->*placement.model, placement);
    }
}

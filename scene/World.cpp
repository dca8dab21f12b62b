#include "scene/World.h"

#include <GL/gl.h>

namespace {

struct Translation {
    GLfloat x, y, z;
};

struct Rotation {
    GLfloat degrees, x, y, z;
};

// The spinning top rests on its tip and leans over.
constexpr Translation spinPlace = {20.0f, 0.0f, 20.0f};
constexpr Rotation spinTilt[] = {
    {45.0f, 1.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 1.0f, 0.0f}, {30.0f, 0.0f, 0.0f, 1.0f}};

constexpr Translation spherePlace = {10.0f, 0.0f, -10.0f};

// The torus hangs in the air, turned almost upright.
constexpr Translation torusPlace = {15.0f, 25.0f, 0.0f};
constexpr Rotation torusTilt[] = {{110.0f, 1.0f, 0.0f, 0.0f}, {20.0f, 0.0f, 0.0f, 1.0f}};

void translate(const Translation& t) {
    glTranslatef(t.x, t.y, t.z);
}

void rotate(const Rotation& r) {
    glRotatef(r.degrees, r.x, r.y, r.z);
}

} // namespace

World::World() {
    spin.ObjLoadModel(spinModelName);
    sphere.ObjLoadModel(sphereModelName);
    torus.ObjLoadModel(torusModelName);
}

void World::draw() const {
    drawSpin();
    drawSphere();
    drawTorus();
}

void World::drawSpin() const {
    glPushMatrix();
    translate(spinPlace);
    for (const Rotation& r : spinTilt) {
        rotate(r);
    }
    spin.draw();
    glPopMatrix();
}

void World::drawSphere() const {
    glPushMatrix();
    translate(spherePlace);
    sphere.draw();
    glPopMatrix();
}

void World::drawTorus() const {
    glPushMatrix();
    translate(torusPlace);
    for (const Rotation& r : torusTilt) {
        rotate(r);
    }
    torus.draw();
    glPopMatrix();
}

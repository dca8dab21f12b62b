#pragma once

#include "model/Object.h"

// The fixed content of the scene: three models, loaded once when the world is
// built and drawn every frame at fixed places and attitudes.
class World {
public:
    Object spin;
    Object sphere;
    Object torus;

    // Loads the three models in member order; each load prints its report.
    World();

    // Draws each model at its placement, starting every placement from the
    // model-view matrix in force when called (the camera transform).
    void draw() const;
};

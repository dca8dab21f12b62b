#pragma once

#include "scene/Grid.h"
#include "scene/World.h"
#include "viewer/Player.h"

// The application: owns the floor, the walker and the world, sets the
// rendering state once and composes every frame from them.
class Vexlo {
public:
    static constexpr int floorExtent = 200;
    static constexpr int floorSpacing = 5;

    Grid grid;
    Player player;
    World world;

    // Sets the fixed rendering state; needs a current GL context.
    void init();
    void reshape(int width, int height);
    void draw();
    // Idle step: asks for the next frame.
    void main();
    void keyboard(unsigned char key, int x, int y);
    void mouseMotion(int x, int y);

private:
    void initLight();
    void initMaterial();
};

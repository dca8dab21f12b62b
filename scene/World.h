#pragma once

// The fixed content of the scene, drawn every frame after the floor.
class World {
public:
    void draw();
};

#pragma once

// The floor: a square of grey lines on the plane y = 0.
class Grid {
public:
    static constexpr float lineGrey = 0.7f;

    // Draws lines from -extent up to, but not including, +extent every
    // `spacing` units, first those parallel to x, then those parallel to z.
    // Leaves lighting switched on for whatever is drawn after the floor.
    void draw(int extent, int spacing) const;
};

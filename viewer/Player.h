#pragma once

// The walker: eye position, heading and pitch, driven by the w/s/f keys and
// passive pointer motion. Speeds are per frame, angles in degrees.
class Player {
public:
    // The pointer offsets are fixed numbers rather than half the window size:
    // after the first event they cancel out of every delta.
    static constexpr int pointerOriginX = 320;
    static constexpr int pointerOriginY = 240;
    static constexpr float yawPerPixel = -0.4f;
    static constexpr float pitchPerPixel = -0.2f;
    static constexpr float pitchLimit = 70.0f;
    static constexpr float eyeHeight = 10.0f;
    static constexpr float bobRate = 0.4f;
    static constexpr float bobSettleStep = 0.01f;

    // The walking settings are const: the constructor sets them and nothing
    // changes them afterwards.
    int lastMouseX; // last pointer x seen, minus pointerOriginX
    int lastMouseY; // last pointer y seen, minus pointerOriginY
    bool frozen;    // controls locked
    float yaw;      // degrees, never wrapped
    float pitch;    // degrees, within +-pitchLimit
    float posX;
    float posZ;
    float speed;              // units per frame, positive forward
    const float maxSpeed;     // forward limit of the w key; half of it backwards
    const float acceleration; // speed change per accepted key press
    const float friction;     // speed lost per frame
    float bobOffset;          // subtracted from the eye height
    float bobPhase;           // radians, kept while standing
    const float degToRad;     // for the heading, in single precision

    // Standing at the origin, looking towards -z, controls free.
    Player();

    void keyboard(unsigned char key, int x, int y);
    void mouseMotion(int x, int y);
    void computeMovements();
    // One movement step, then the camera transform on the model-view matrix.
    void playerView();

private:
    void advanceBob();
    void settleBob();
};

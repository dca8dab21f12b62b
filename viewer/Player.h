#pragma once

// The walker: eye position, heading and pitch, driven by the w/s/f keys and
// passive pointer motion. Speeds are per frame, angles in degrees.
class Player {
public:
    // Where pointer positions are measured from: fixed numbers rather than
    // half the window size, since after the first event they cancel out of
    // every delta.
    static constexpr int pointerOriginX = 320;
    static constexpr int pointerOriginY = 240;
    // Degrees turned per pixel of pointer motion: moving right lowers the
    // yaw, moving down lowers the pitch.
    static constexpr float yawPerPixel = -0.4f;
    static constexpr float pitchPerPixel = -0.2f;
    static constexpr float pitchLimit = 70.0f;    // degrees up or down
    static constexpr float eyeHeight = 10.0f;     // above the floor, before the bob
    static constexpr float bobRate = 0.4f;        // bob phase gained per unit of speed
    static constexpr float bobSettleStep = 0.01f; // bob offset lost per frame at rest

    // Every field starts at the value given here. The walking settings
    // (maxSpeed, acceleration, friction, degToRad) are const: set when the
    // player is built and never changed afterwards.
    int lastMouseX = 0;                  // last pointer x seen, minus pointerOriginX
    int lastMouseY = 0;                  // last pointer y seen, minus pointerOriginY
    bool frozen = false;                 // controls locked
    float yaw = 0.0f;                    // degrees, never wrapped
    float pitch = 0.0f;                  // degrees, within +-pitchLimit
    float posX = 0.0f;                   // on the floor
    float posZ = 0.0f;                   // on the floor
    float speed = 0.0f;                  // units per frame, positive forward
    const float maxSpeed = 0.15f;        // forward limit of the w key; half of it backwards
    const float acceleration = 0.04f;    // speed change per accepted key press
    const float friction = 0.0015f;      // speed lost per frame
    float bobOffset = 0.0f;              // subtracted from the eye height
    float bobPhase = 0.0f;               // radians, kept while standing
    const float degToRad = 0.017453292f; // pi / 180 to nine places, in single precision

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

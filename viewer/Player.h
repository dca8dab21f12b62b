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

    static constexpr float maxSpeed = 0.15f;
    static constexpr float acceleration = 0.04f;
    static constexpr float friction = 0.0015f;
    static constexpr float degToRad = 0.017453292f;

    int lastMouseX = 0; // last pointer x seen, minus pointerOriginX
    int lastMouseY = 0; // last pointer y seen, minus pointerOriginY
    bool frozen = false;
    float yaw = 0.0f;   // degrees, never wrapped
    float pitch = 0.0f; // degrees, within +-pitchLimit
    float posX = 0.0f;
    float posZ = 0.0f;
    float speed = 0.0f; // units per frame, positive forward
    float bobOffset = 0.0f;
    float bobPhase = 0.0f; // radians, kept while standing

    void keyboard(unsigned char key, int x, int y);
    void mouseMotion(int x, int y);
    void computeMovements();
    // One movement step, then the camera transform on the model-view matrix.
    void playerView();

private:
    void advanceBob();
    void settleBob();
};

/*
 * Moves a first-person camera: keyboard sets the speed and toggles the freeze, and mouseMotion
 * turns yaw and pitch by pointer deltas. playerView, meant to run once per frame, advances
 * position and head bob through computeMovements and then applies the view to the current matrix.
 * Speed, yaw and pitch are what the input handlers and the frame share.
 */
#include "viewer/Player.h"

#include <GL/gl.h>
#include <cmath>

Player::Player() = default;

void Player::keyboard(unsigned char key, int /*x*/, int /*y*/) {
    if (!frozen) {
        // The limit is tested before the change, so one step may overshoot it.
        if (key == 'w') {
            // From rest, presses give 0.04, 0.08, 0.12 and then 0.16, because 0.12 is still below
            // 0.15.
            if (speed < maxSpeed) {
                speed += acceleration;
            }
        } else if (key == 's') {
            // The backward limit is -0.075, so presses give -0.04 and then -0.08.
            if (speed > maxSpeed / -2.0f) {
                speed -= acceleration;
            }
        }
    }
    // This is checked apart from frozen, so f also unfreezes.
    if (key == 'f') {
        frozen = !frozen;
    }
}

void Player::mouseMotion(int x, int y) {
    if (frozen) {
        return;
    }
    // The first event compares with a last position of 0, so a pointer at x 330 turns the yaw by
    // -4 degrees.
    const int mouseX = x - pointerOriginX;
    const int mouseY = y - pointerOriginY;
    yaw += static_cast<float>(mouseX - lastMouseX) * yawPerPixel;
    pitch += static_cast<float>(mouseY - lastMouseY) * pitchPerPixel;
    if (pitch > pitchLimit) {
        pitch = pitchLimit;
    }
    if (pitch < -pitchLimit) {
        pitch = -pitchLimit;
    }
    lastMouseX = mouseX;
    lastMouseY = mouseY;
}

void Player::computeMovements() {
    // The step uses the speed from before this frame's friction.
    const float heading = yaw * degToRad;
    // At yaw 0, sin is 0 and cos is 1, so a forward speed moves posZ towards -z.
    posX = static_cast<float>(posX - std::sin(static_cast<double>(heading)) * speed);
    posZ = static_cast<float>(posZ - std::cos(static_cast<double>(heading)) * speed);

    if (speed > friction) {
        speed -= friction;
        advanceBob();
    } else if (speed < -friction) {
        speed += friction;
        advanceBob();
    } else {
        speed = 0.0f;
        settleBob();
    }
}

void Player::advanceBob() {
    // Walking backwards runs the phase backwards.
    bobPhase += speed * bobRate;
    bobOffset = static_cast<float>(std::sin(static_cast<double>(bobPhase)));
}

void Player::settleBob() {
    if (bobOffset > bobSettleStep) {
        bobOffset -= bobSettleStep;
    } else if (bobOffset < -bobSettleStep) {
        bobOffset += bobSettleStep;
    } else {
        bobOffset = 0.0f;
    }
}

void Player::playerView() {
    computeMovements();
    glRotatef(-pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(-yaw, 0.0f, 1.0f, 0.0f);
    // The bob offset stays within -1..1, so the eye sits between 9 and 11 units up. The
    // translation is issued last, so vertices are moved before the rotations turn them.
    glTranslatef(-posX, bobOffset - eyeHeight, -posZ);
}

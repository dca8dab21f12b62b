/*
 * Holds the program's passive-motion and keyboard callbacks and forwards the page's events to
 * them, keeping the last pointer position so key events can report it.
 */
#include "PageInput.h"

void PageInput::setPassiveMotionCallback(MotionCallback callback) {
    passiveMotion = callback;
}

void PageInput::setKeyboardCallback(KeyCallback callback) {
    keyboard = callback;
}

void PageInput::pointerMoved(int x, int y) {
    // Repeats are dropped only once a first position was seen, so a first move to (0, 0) still
    // calls back.
    if (pointerSeen && x == pointerX && y == pointerY) {
        return;
    }
    pointerSeen = true;
    pointerX = x;
    pointerY = y;
    if (passiveMotion != nullptr) {
        passiveMotion(x, y);
    }
}

void PageInput::keyPressed(unsigned char key) {
    if (keyboard != nullptr) {
        // Before any pointer move this passes (0, 0).
        keyboard(key, pointerX, pointerY);
    }
}

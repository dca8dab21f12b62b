// The page's input as C functions: the registrations that the program's
// glutPassiveMotionFunc and glutKeyboardFunc calls become
// (include/GL/freeglut.h), and the two functions the page calls, exported
// from the program's script as Module._plovinPointerMoved and
// Module._plovinKeyPressed.

#include "PageInput.h"

#include <GL/freeglut.h>
#include <emscripten/emscripten.h>

namespace {

// One view, one input, for the life of the page.
PageInput& input() {
    static PageInput instance;
    return instance;
}

} // namespace

extern "C" {

void plovinPagePassiveMotionFunc(void (*callback)(int x, int y)) {
    input().setPassiveMotionCallback(callback);
}

void plovinPageKeyboardFunc(void (*callback)(unsigned char key, int x, int y)) {
    input().setKeyboardCallback(callback);
}

// The pointer at (x, y) in canvas pixels, no button held.
EMSCRIPTEN_KEEPALIVE void plovinPointerMoved(int x, int y) {
    input().pointerMoved(x, y);
}

// A key typed on the view: its character code, 0 to 255.
EMSCRIPTEN_KEEPALIVE void plovinKeyPressed(int key) {
    if (key >= 0 && key <= 255) {
        input().keyPressed(static_cast<unsigned char>(key));
    }
}

} // extern "C"

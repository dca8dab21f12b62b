#pragma once

// The program's passive-motion and keyboard callbacks, fed by the page.
//
// Emscripten's GLUT would hand the passive-motion callback the pointer's
// position from before each event, which leaves the view one event behind
// the pointer, and it takes keys typed anywhere on the page. In the web
// build the program's glutPassiveMotionFunc and glutKeyboardFunc register
// their callbacks here instead (include/GL/freeglut.h); the page's own
// listeners call them through the exported functions of
// InputEntryPoints.cpp: pointer positions in canvas pixels, and the keys
// typed while the view has the keyboard's focus.
class PageInput {
public:
    using MotionCallback = void (*)(int x, int y);
    using KeyCallback = void (*)(unsigned char key, int x, int y);

    void setPassiveMotionCallback(MotionCallback callback);
    void setKeyboardCallback(KeyCallback callback);

    // The pointer is at (x, y) in canvas pixels with no button held. As
    // GLUT does, calls back only when the position changed.
    void pointerMoved(int x, int y);

    // A key typed on the view; the callback also gets the pointer's last
    // position, as GLUT passes it.
    void keyPressed(unsigned char key);

private:
    MotionCallback passiveMotion = nullptr;
    KeyCallback keyboard = nullptr;
    bool pointerSeen = false;
    int pointerX = 0;
    int pointerY = 0;
};

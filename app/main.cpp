#include "app/Vexlo.h"
#include "app/WindowTitle.h"
#include "platform/WindowIdentity.h"

#include <GL/freeglut.h>

namespace {

constexpr int windowWidth = 1024;
constexpr int windowHeight = 768;
constexpr int windowX = 288;
constexpr int windowY = 141;

} // namespace

// Constructed before main, so the models are loaded and reported before the
// window exists.
Vexlo app;

void draw() {
    app.draw();
}

void reshape(int width, int height) {
    app.reshape(width, height);
}

void keyboard(unsigned char key, int x, int y) {
    app.keyboard(key, x, y);
}

void mouseMotion(int x, int y) {
    app.mouseMotion(x, y);
}

void idle() {
    app.main();
}

int main(int argc, char** argv) {
    glutInit(&argc, argv);
    // RGBA, single-buffered, with a depth buffer.
    glutInitDisplayMode(GLUT_DEPTH);
    // Set after glutInit, so these win over -geometry on the command line.
    glutInitWindowSize(windowWidth, windowHeight);
    glutInitWindowPosition(windowX, windowY);
    glutCreateWindow(windowTitle);
    markWindowIdentity();
    app.init();
    glutDisplayFunc(draw);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutPassiveMotionFunc(mouseMotion);
    glutIdleFunc(idle);
    glutMainLoop();
    return 0;
}

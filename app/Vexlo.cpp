#include "app/Vexlo.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

namespace {

constexpr GLfloat clearColour[] = {0.95f, 0.95f, 0.95f, 0.0f};

constexpr GLfloat lightAmbient[] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr GLfloat lightDiffuse[] = {1.0f, 1.0f, 0.0f, 1.0f};
// Given while the model-view matrix is the identity, so the light sits at
// this place relative to the eye for the whole run.
constexpr GLfloat lightPosition[] = {1.0f, 0.5f, 0.25f, 1.0f};

constexpr GLfloat materialAmbient[] = {0.5f, 0.0f, 0.0f, 1.0f};
constexpr GLfloat materialDiffuse[] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr GLfloat materialSpecular[] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr GLfloat materialEmission[] = {0.1f, 0.1f, 0.0f, 0.0f};
constexpr GLfloat materialShininess = 10.0f;

// The projection keeps a square aspect whatever the window's shape; only the
// viewport follows the window.
constexpr GLdouble fieldOfViewDegrees = 90.0;
constexpr GLdouble projectionAspect = 1.0;
constexpr GLdouble nearPlane = 1.5;
constexpr GLdouble farPlane = 1000.0;

} // namespace

void Vexlo::init() {
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glShadeModel(GL_SMOOTH);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    initLight();
    initMaterial();
    // Lighting stays off here: the floor pass of each frame switches it on.
}

void Vexlo::initLight() {
    glLightfv(GL_LIGHT1, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
    glEnable(GL_LIGHT1);
}

void Vexlo::initMaterial() {
    glMaterialfv(GL_FRONT, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, materialSpecular);
    glMaterialfv(GL_FRONT, GL_EMISSION, materialEmission);
    glMaterialf(GL_FRONT, GL_SHININESS, materialShininess);
}

void Vexlo::reshape(int width, int height) {
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfViewDegrees, projectionAspect, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Vexlo::draw() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    player.playerView();
    grid.draw(floorExtent, floorSpacing);
    world.draw();
    // On the single-buffered window this only flushes the frame.
    glutSwapBuffers();
}

void Vexlo::main() {
    glutPostRedisplay();
}

void Vexlo::keyboard(unsigned char key, int x, int y) {
    player.keyboard(key, x, y);
}

void Vexlo::mouseMotion(int x, int y) {
    player.mouseMotion(x, y);
}

#include "tests/support/GlTestWindow.h"

#include "tests/support/XvfbDisplay.h"

#include <GL/freeglut.h>
#include <cstdlib>
#include <memory>

// Present only in sanitizer builds.
extern "C" void __lsan_do_leak_check() __attribute__((weak));

// Mesa, the X libraries and GLUT keep some allocations until the process
// ends; they are not leaks of this project. Our own code stays checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libGLdispatch\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libLLVM\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libglut\n"
           "leak:libdrm\n"
           "leak:libexpat\n";
}

namespace plovin::test {

namespace {

// LeakSanitizer's own check runs after GLUT's exit handler has torn down the
// contexts and Mesa has unloaded its driver, when leaks inside the driver can
// no longer be told apart by library name. Checking before GLUT's handler,
// with every library still loaded, keeps the suppressions above effective.
void checkLeaksWhileGlIsLoaded() {
    if (__lsan_do_leak_check != nullptr) {
        __lsan_do_leak_check();
    }
}

// Tests draw directly, never through GLUT's redisplay.
void ignoreRedisplay() {}

// Started on first use, never at static initialisation; lives until exit.
void startGlutOnce() {
    static std::unique_ptr<XvfbDisplay> server;
    if (server) {
        return;
    }
    server = std::make_unique<XvfbDisplay>();
    // Overwrite any DISPLAY the caller had: tests use only their own server.
    setenv("DISPLAY", server->name().c_str(), 1);
    static char programName[] = "plovin-gl-test";
    static char* fakeArgv[] = {programName, nullptr};
    int fakeArgc = 1;
    glutInit(&fakeArgc, fakeArgv);
    // Exit handlers run last registered first: this one before GLUT's.
    std::atexit(checkLeaksWhileGlIsLoaded);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
}

} // namespace

GlTestWindow::GlTestWindow(int width, int height) {
    startGlutOnce();
    glutInitDisplayMode(GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("plovin-gl-test");
    // GLUT insists on a display callback before it processes events.
    glutDisplayFunc(ignoreRedisplay);
}

GlTestWindow::~GlTestWindow() {
    // The window is hidden, not destroyed: with Mesa's software driver,
    // destroying a window and then creating the next one raises an X error
    // (the old drawable is gone when the old context lets go of it), which
    // ends the process. A test process makes only a few windows.
    glutHideWindow();
    glutMainLoopEvent();
}

} // namespace plovin::test

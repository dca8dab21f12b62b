#pragma once

// GL tests on real Mesa.
//
// A GlTestWindow is a GLUT window, created like the program's own (RGBA,
// single-buffered, GLUT_DEPTH), whose GL context is current while the object
// lives. Each window has a fresh context, so GL state never leaks from one
// test into the next. Typical use, as a member of a GoogleTest fixture:
//
//     class GridDrawing : public ::testing::Test {
//     protected:
//         plovin::test::GlTestWindow window;
//     };
//
//     TEST_F(GridDrawing, LeavesLightingOn) {
//         Grid().draw(200, 5);
//         EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
//     }
//
// The first window of a process starts a private Xvfb on a free display and
// calls glutInit with a fake command line; nothing happens at static
// initialisation, so gtest_discover_tests can list the tests without an X
// server. DISPLAY is set to the private server for the rest of the process;
// an existing DISPLAY is never used. The server is killed when the process
// ends.
//
// The window is not mapped until GLUT processes its events; glGet, matrix and
// feedback-mode tests need no mapping.
//
// Register the tests with plovin_add_test(<target> LABEL gl ...)
// (tests/CMakeLists.txt), which links plovin_gl_test_support; that library
// also keeps LeakSanitizer quiet about the allocations Mesa and X keep until
// exit.

namespace plovin::test {

class GlTestWindow {
public:
    static constexpr int defaultWidth = 1024;
    static constexpr int defaultHeight = 768;

    explicit GlTestWindow(int width = defaultWidth, int height = defaultHeight);
    ~GlTestWindow();

    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;
};

} // namespace plovin::test

#pragma once

#include <string>
#include <sys/types.h>

namespace plovin::test {

// A private X server (Xvfb) for tests. It picks a free display number itself
// (-displayfd), accepts no TCP connections, and is killed when this object is
// destroyed or when the test process dies (parent-death signal), so a crashed
// test never leaves a server behind.
class XvfbDisplay {
public:
    // A screen larger than the program's window at its fixed position
    // (1024 x 768 at 288, 141), so the whole window is on screen.
    static constexpr const char* defaultScreen = "1600x1200x24";

    // Starts the server and waits until it accepts connections. Throws
    // std::runtime_error when Xvfb cannot be started.
    explicit XvfbDisplay(const std::string& screen = defaultScreen);
    ~XvfbDisplay();

    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":<number>", usable as DISPLAY.
    const std::string& name() const { return displayName; }

private:
    pid_t serverPid = -1;
    std::string displayName;

    void stop();
};

} // namespace plovin::test

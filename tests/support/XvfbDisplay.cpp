#include "tests/support/XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plovin::test {

namespace {

// Xvfb normally reports its display within a fraction of a second; the bound
// only keeps a broken installation from hanging the test.
constexpr int startTimeoutMs = 20000;
constexpr int stopTimeoutMs = 5000;
constexpr int stopPollMs = 10;

[[noreturn]] void execServer(int displayFd, const std::string& screen) {
    // Dies with the test process, whatever way the test ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const std::string fd = std::to_string(displayFd);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
           screen.c_str(), "-noreset", static_cast<char*>(nullptr));
    _exit(127);
}

// Reads the display number Xvfb writes, followed by a newline, once it is
// ready for clients. Returns an empty string on timeout or end of file.
std::string readDisplayNumber(int fd) {
    std::string number;
    int waitedMs = 0;
    while (waitedMs < startTimeoutMs) {
        pollfd entry{fd, POLLIN, 0};
        constexpr int pollSliceMs = 100;
        const int ready = poll(&entry, 1, pollSliceMs);
        if (ready < 0 && errno != EINTR) {
            return {};
        }
        if (ready <= 0) {
            waitedMs += pollSliceMs;
            continue;
        }
        char c = 0;
        const ssize_t got = read(fd, &c, 1);
        if (got <= 0) {
            return {};
        }
        if (c == '\n') {
            return number;
        }
        number += c;
    }
    return {};
}

} // namespace

XvfbDisplay::XvfbDisplay(const std::string& screen) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe for Xvfb failed");
    }
    serverPid = fork();
    if (serverPid < 0) {
        throw std::runtime_error("fork for Xvfb failed");
    }
    if (serverPid == 0) {
        close(fds[0]);
        // The write end must survive exec.
        const int displayFd = dup(fds[1]);
        execServer(displayFd, screen);
    }
    close(fds[1]);
    const std::string number = readDisplayNumber(fds[0]);
    close(fds[0]);
    if (number.empty()) {
        stop();
        throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
    }
    displayName = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
    stop();
}

void XvfbDisplay::stop() {
    if (serverPid <= 0) {
        return;
    }
    kill(serverPid, SIGTERM);
    for (int waited = 0; waited < stopTimeoutMs; waited += stopPollMs) {
        if (waitpid(serverPid, nullptr, WNOHANG) == serverPid) {
            serverPid = -1;
            return;
        }
        usleep(stopPollMs * 1000);
    }
    kill(serverPid, SIGKILL);
    waitpid(serverPid, nullptr, 0);
    serverPid = -1;
}

} // namespace plovin::test

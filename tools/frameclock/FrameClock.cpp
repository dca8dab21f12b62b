// A library preloaded into plovin (LD_PRELOAD) to time its frames without
// changing the program: it stands in for glutSwapBuffers, which ends every
// frame, and records when each call comes.
//
// Timing starts when the process receives SIGUSR1, so a script can first
// bring the view where it wants it. After PLOVIN_FRAMECLOCK_FRAMES frame
// intervals (default 300) it writes one line to PLOVIN_FRAMECLOCK_OUT
// (default standard error):
//     frames <n> median_ms <m> mean_ms <a> min_ms <lo> max_ms <hi>
// and ends the process, which has no exit of its own.

#include <GL/freeglut.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <numeric>
#include <vector>

namespace {

constexpr int defaultFrames = 300;

using Clock = std::chrono::steady_clock;
using SwapFunction = void (*)();

volatile std::sig_atomic_t timingRequested = 0;

void requestTiming(int) {
    timingRequested = 1;
}

class FrameClock {
public:
    FrameClock() {
        const char* frames = std::getenv("PLOVIN_FRAMECLOCK_FRAMES");
        wanted = frames ? std::max(1, std::atoi(frames)) : defaultFrames;
        outputPath = std::getenv("PLOVIN_FRAMECLOCK_OUT");
        intervalsMs.reserve(static_cast<std::size_t>(wanted));
        std::signal(SIGUSR1, requestTiming);
    }

    void frameEnded() {
        if (!timingRequested) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (started) {
            intervalsMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        }
        started = true;
        last = now;
        if (static_cast<int>(intervalsMs.size()) == wanted) {
            report();
            std::_Exit(0);
        }
    }

private:
    int wanted = defaultFrames;
    const char* outputPath = nullptr;
    bool started = false;
    Clock::time_point last;
    std::vector<double> intervalsMs;

    void report() {
        std::vector<double> sorted = intervalsMs;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
        const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / n;
        std::FILE* out = outputPath ? std::fopen(outputPath, "w") : stderr;
        if (!out) {
            out = stderr;
        }
        std::fprintf(out, "frames %zu median_ms %.3f mean_ms %.3f min_ms %.3f max_ms %.3f\n", n,
                     median, mean, sorted.front(), sorted.back());
        std::fflush(out);
        if (out != stderr) {
            std::fclose(out);
        }
    }
};

FrameClock& frameClock() {
    static FrameClock clock;
    return clock;
}

// Installs the signal handler as soon as the library is loaded.
const bool installed = (frameClock(), true);

} // namespace

extern "C" void glutSwapBuffers() {
    static const auto realSwap =
        reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "glutSwapBuffers"));
    if (realSwap) {
        realSwap();
    }
    frameClock().frameEnded();
}

// Writes the scene's three model files, <name>.obj for the scene's model
// names (scene/ModelNames.h, which CMake writes), into the directory given
// on the command line. The output is fully determined by the constants
// below, so the files can be regenerated and compared byte for byte.

#include "LatheMesh.h"
#include "scene/ModelNames.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// Spinning top: a rounded body on a point, with a stem and a rounded knob.
// It rests on its tip, which is the model's origin.
constexpr double topBodyRadius = 6.5;
constexpr double topBodyHeight = 7.5;
constexpr double topBodyRoundness = 0.8; // below 1 flattens the shoulders
constexpr int topBodySteps = 18;
constexpr double topStemRadius = 1.0;
constexpr double topStemHeight = 5.0;
constexpr int topStemSteps = 3;
constexpr int topKnobSteps = 4;
constexpr int topSlices = 32;

// Sphere resting on the floor: centred one radius above the model's origin.
constexpr double sphereRadius = 6.0;
constexpr int sphereStacks = 20;
constexpr int sphereSlices = 40;

// Torus about the y axis, centred on the model's origin.
constexpr double torusRingRadius = 7.0;
constexpr double torusTubeRadius = 2.5;
constexpr int torusTubeSteps = 20;
constexpr int torusSlices = 48;

struct RawPoint {
    double radius;
    double height;
};

// Outward normals of an open profile from the neighbours of each point; the
// two ends lie on the axis and face straight down and straight up.
std::vector<ProfilePoint> withNormals(const std::vector<RawPoint>& raw) {
    std::vector<ProfilePoint> profile;
    const std::size_t last = raw.size() - 1;
    for (std::size_t i = 0; i <= last; ++i) {
        double normalRadius = 0.0;
        double normalHeight = (i == 0) ? -1.0 : 1.0;
        if (i != 0 && i != last) {
            const double alongRadius = raw[i + 1].radius - raw[i - 1].radius;
            const double alongHeight = raw[i + 1].height - raw[i - 1].height;
            const double length = std::hypot(alongRadius, alongHeight);
            // The outside lies to the right of the upward direction of travel.
            normalRadius = alongHeight / length;
            normalHeight = -alongRadius / length;
        }
        profile.push_back({raw[i].radius, raw[i].height, normalRadius, normalHeight});
    }
    return profile;
}

std::vector<ProfilePoint> spinningTopProfile() {
    std::vector<RawPoint> raw;
    // Body: zero radius at the tip, widest halfway, narrowing into the stem.
    for (int k = 0; k <= topBodySteps; ++k) {
        const double t = static_cast<double>(k) / topBodySteps;
        const double bulge = topBodyRadius * std::pow(std::sin(pi * t), topBodyRoundness);
        const double stemBlend = topStemRadius * std::pow(t, 4.0);
        raw.push_back({bulge + stemBlend, topBodyHeight * t});
    }
    for (int k = 1; k <= topStemSteps; ++k) {
        raw.push_back({topStemRadius, topBodyHeight + topStemHeight * k / topStemSteps});
    }
    // Knob: a quarter circle closing the stem at the top.
    const double stemTop = topBodyHeight + topStemHeight;
    for (int k = 1; k <= topKnobSteps; ++k) {
        const double angle = 0.5 * pi * k / topKnobSteps;
        raw.push_back({topStemRadius * std::cos(angle), stemTop + topStemRadius * std::sin(angle)});
    }
    raw.back().radius = 0.0;
    return withNormals(raw);
}

std::vector<ProfilePoint> sphereProfile() {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k <= sphereStacks; ++k) {
        const double polar = pi * k / sphereStacks; // 0 at the bottom pole
        const double s = (k == sphereStacks) ? 0.0 : std::sin(polar);
        const double c = std::cos(polar);
        profile.push_back({sphereRadius * s, sphereRadius * (1.0 - c), s, -c});
    }
    return profile;
}

std::vector<ProfilePoint> torusProfile() {
    std::vector<ProfilePoint> profile;
    for (int k = 0; k < torusTubeSteps; ++k) {
        const double around = 2.0 * pi * k / torusTubeSteps; // 0 on the outer equator
        const double c = std::cos(around);
        const double s = std::sin(around);
        profile.push_back({torusRingRadius + torusTubeRadius * c, torusTubeRadius * s, c, s});
    }
    return profile;
}

bool writeModel(const std::string& directory, const char* name, const char* title,
                const LatheMesh& mesh) {
    const std::string path = directory + "/" + name + ".obj";
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    mesh.writeObj(out, title);
    const bool written = std::ferror(out) == 0;
    return std::fclose(out) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const std::string directory = argv[1];
    const bool ok = writeModel(directory, spinModelName, "spinning top",
                               LatheMesh(spinningTopProfile(), topSlices, false)) &&
                    writeModel(directory, sphereModelName, "sphere",
                               LatheMesh(sphereProfile(), sphereSlices, false)) &&
                    writeModel(directory, torusModelName, "torus",
                               LatheMesh(torusProfile(), torusSlices, true));
    return ok ? 0 : 1;
}

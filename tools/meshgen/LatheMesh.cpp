/*
 * Builds a surface of revolution by turning profile points about the y axis. Each profile point
 * becomes a ring of `slices` vertices, except that in an open profile the first and last points
 * become single pole vertices. Rings are joined in profile order by quads, and poles by triangle
 * fans. Each add step returns the 1-based OBJ index of the first vertex it adds, and the face
 * builders use that index directly. writeObj then prints positions, normals and faces in the order
 * they were added.
 */
#include "LatheMesh.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double pi = 3.14159265358979323846;

// "%.6f", but without the "-0.000000" that tiny negative values would print.
std::string formatNumber(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    if (std::strcmp(text, "-0.000000") == 0) {
        return "0.000000";
    }
    return text;
}

} // namespace

LatheMesh::LatheMesh(const std::vector<ProfilePoint>& profile, int slices, bool closedLoop) {
    const int count = static_cast<int>(profile.size());
    if (closedLoop) {
        std::vector<int> rings;
        for (const ProfilePoint& point : profile) {
            rings.push_back(addRing(point, slices));
        }
        // Wrapping with (i + 1) % count joins the last ring back to the first, which closes the
        // loop: with 20 rings, ring 19 joins ring 0.
        for (int i = 0; i < count; ++i) {
            joinRings(rings[static_cast<std::size_t>(i)],
                      rings[static_cast<std::size_t>((i + 1) % count)], slices);
        }
        return;
    }
    // Vertices are added bottom pole first, then the inner points as rings, then the top pole, so
    // indices rise along the profile.
    const int bottomPole = addPole(profile.front());
    std::vector<int> rings;
    for (int i = 1; i + 1 < count; ++i) {
        rings.push_back(addRing(profile[static_cast<std::size_t>(i)], slices));
    }
    const int topPole = addPole(profile.back());
    fanBelow(bottomPole, rings.front(), slices);
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        joinRings(rings[i], rings[i + 1], slices);
    }
    fanAbove(rings.back(), topPole, slices);
}

// Ring vertices run with the angle from +z towards +x, so seen from outside
// the index grows to the right.
int LatheMesh::addRing(const ProfilePoint& point, int slices) {
    // Taken before pushing, vertexCount() + 1 is the 1-based index of the ring's first vertex:
    // after one pole it is 2, and a 32-slice ring then takes 2 to 33.
    const int start = vertexCount() + 1;
    for (int j = 0; j < slices; ++j) {
        const double angle = 2.0 * pi * j / slices;
        const double s = std::sin(angle);
        const double c = std::cos(angle);
        positions.push_back({point.radius * s, point.height, point.radius * c});
        normals.push_back({point.normalRadius * s, point.normalHeight, point.normalRadius * c});
    }
    return start;
}

int LatheMesh::addPole(const ProfilePoint& point) {
    positions.push_back({0.0, point.height, 0.0});
    normals.push_back({0.0, point.normalHeight, 0.0});
    // After the push, vertexCount() is already the 1-based index of the pole.
    return vertexCount();
}

void LatheMesh::joinRings(int lowerStart, int upperStart, int slices) {
    for (int j = 0; j < slices; ++j) {
        // The modulo joins the last slice to the first, so a ring of n vertices gives n quads.
        const int next = (j + 1) % slices;
        faces.push_back({lowerStart + j, lowerStart + next, upperStart + next, upperStart + j});
    }
}

void LatheMesh::fanBelow(int pole, int ringStart, int slices) {
    for (int j = 0; j < slices; ++j) {
        faces.push_back({pole, ringStart + (j + 1) % slices, ringStart + j});
    }
}

void LatheMesh::fanAbove(int ringStart, int pole, int slices) {
    for (int j = 0; j < slices; ++j) {
        faces.push_back({ringStart + j, ringStart + (j + 1) % slices, pole});
    }
}

void LatheMesh::writeObj(std::FILE* out, const char* title) const {
    std::fprintf(out, "# %s\n", title);
    std::fprintf(out, "# %d vertices, %d faces\n", vertexCount(), faceCount());
    for (const Vec3& p : positions) {
        std::fprintf(out, "v %s %s %s\n", formatNumber(p.x).c_str(), formatNumber(p.y).c_str(),
                     formatNumber(p.z).c_str());
    }
    for (const Vec3& n : normals) {
        std::fprintf(out, "vn %s %s %s\n", formatNumber(n.x).c_str(), formatNumber(n.y).c_str(),
                     formatNumber(n.z).c_str());
    }
    for (const std::vector<int>& face : faces) {
        std::fprintf(out, "f");
        for (int index : face) {
            // Vertex i uses normal i, so both halves of i//i are the same number.
            std::fprintf(out, " %d//%d", index, index);
        }
        std::fprintf(out, "\n");
    }
}

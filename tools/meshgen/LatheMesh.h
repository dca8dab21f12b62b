#pragma once

#include <cstdio>
#include <vector>

// One point of a lathe profile in the (radius, height) half-plane, with the
// outward normal of the profile curve at that point.
struct ProfilePoint {
    double radius;
    double height;
    double normalRadius;
    double normalHeight;
};

// A surface of revolution about the y axis, written as an OBJ mesh with one
// normal per vertex (vertex i uses normal i) and faces counter-clockwise seen
// from outside, so that their fronts face out.
class LatheMesh {
public:
    // Turns `profile` about the y axis in `slices` steps. An open profile
    // must start and end on the axis (radius 0): its ends become single pole
    // vertices closed by triangle fans. A closed profile (a loop, as for a
    // torus) joins its last point back to its first and has no poles.
    // Profiles go upwards on the outside, so the normals sit on the right of
    // the direction of travel in the (radius, height) plane.
    LatheMesh(const std::vector<ProfilePoint>& profile, int slices, bool closedLoop);

    int vertexCount() const { return static_cast<int>(positions.size()); }
    int faceCount() const { return static_cast<int>(faces.size()); }

    // Writes the mesh with fixed-precision numbers, so the same input always
    // gives the same bytes.
    void writeObj(std::FILE* out, const char* title) const;

private:
    struct Vec3 {
        double x, y, z;
    };

    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::vector<int>> faces; // 1-based vertex (and normal) indices

    int addRing(const ProfilePoint& point, int slices);
    int addPole(const ProfilePoint& point);
    void joinRings(int lowerStart, int upperStart, int slices);
    void fanBelow(int pole, int ringStart, int slices);
    void fanAbove(int ringStart, int pole, int slices);
};

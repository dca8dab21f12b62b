/*
 * Clips a clip-space segment against the six planes -w <= x, y, z <= w by measuring both ends'
 * signed distances to each plane. From these it keeps, for each end, the largest fraction of the
 * segment that must be cut away. A surviving end is moved along the segment, with its position and
 * colour interpolated linearly. inside applies the same distances to a single point.
 */
#include "FrustumLineClipper.h"

#include <algorithm>
#include <array>

namespace plovin::test {

namespace {

using webgl::ClipVertex;
using webgl::Vec4;

// Signed distances from the six planes, negative outside.
std::array<float, 6> planeDistances(const Vec4& p) {
    // For example x = 2, w = 1 gives w - x = -1: outside the right plane.
    return {p.w + p.x, p.w - p.x, p.w + p.y, p.w - p.y, p.w + p.z, p.w - p.z};
}

float mix(float outside, float inside, float t) {
    return outside + t * (inside - outside);
}

ClipVertex moved(const ClipVertex& outside, const ClipVertex& inside, float t) {
    const Vec4& p = outside.position;
    const Vec4& q = inside.position;
    const webgl::Colour& c = outside.colour;
    const webgl::Colour& d = inside.colour;
    return {{mix(p.x, q.x, t), mix(p.y, q.y, t), mix(p.z, q.z, t), mix(p.w, q.w, t)},
            {mix(c.r, d.r, t), mix(c.g, d.g, t), mix(c.b, d.b, t), mix(c.a, d.a, t)}};
}

} // namespace

bool FrustumLineClipper::clip(ClipVertex& from, ClipVertex& to) const {
    const auto fromDistances = planeDistances(from.position);
    const auto toDistances = planeDistances(to.position);
    float fromCut = 0.0f;
    float toCut = 0.0f;
    for (std::size_t plane = 0; plane < fromDistances.size(); ++plane) {
        const float d0 = fromDistances[plane];
        const float d1 = toDistances[plane];
        // Only one end can be outside here. d1 / (d1 - d0) is how far from `to` the plane lies,
        // e.g. d0 = 3, d1 = -1 gives 0.25, and each end keeps the largest cut over all planes.
        if (d0 < 0.0f && d1 < 0.0f) {
            return false; // wholly outside this plane
        }
        if (d1 < 0.0f) {
            toCut = std::max(toCut, d1 / (d1 - d0));
        }
        if (d0 < 0.0f) {
            fromCut = std::max(fromCut, d0 / (d0 - d1));
        }
        // The two cuts meet or overlap, so no part of the segment lies inside every plane.
        if (fromCut + toCut >= 1.0f) {
            return false;
        }
    }
    // Both cuts were measured along the original segment, so `to` must move toward the original
    // `from`, not toward the already moved one.
    const ClipVertex originalFrom = from;
    if (fromCut > 0.0f) {
        from = moved(from, to, fromCut);
    }
    if (toCut > 0.0f) {
        to = moved(to, originalFrom, toCut);
    }
    return true;
}

bool FrustumLineClipper::inside(const Vec4& p) const {
    const auto distances = planeDistances(p);
    // A point exactly on a plane counts as inside.
    return std::all_of(distances.begin(), distances.end(), [](float d) { return d >= 0.0f; });
}

} // namespace plovin::test

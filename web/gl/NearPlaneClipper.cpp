/*
 * Clips one line against z + w = 0. It measures each end's signed distance and slides only an end
 * that lies outside towards the other, moving position and colour alike.
 */
#include "NearPlaneClipper.h"

namespace plovin::webgl {

namespace {

// Signed distance from the near plane: negative outside.
float nearDistance(const ClipVertex& v) {
    return v.position.z + v.position.w;
}

float mix(float outside, float inside, float t) {
    return outside + t * (inside - outside);
}

// Moves `outside` towards `inside` by the fraction t of the way.
void moveTowards(ClipVertex& outside, const ClipVertex& inside, float t) {
    Vec4& p = outside.position;
    const Vec4& q = inside.position;
    p = {mix(p.x, q.x, t), mix(p.y, q.y, t), mix(p.z, q.z, t), mix(p.w, q.w, t)};
    Colour& c = outside.colour;
    const Colour& d = inside.colour;
    c = {mix(c.r, d.r, t), mix(c.g, d.g, t), mix(c.b, d.b, t), mix(c.a, d.a, t)};
}

} // namespace

bool NearPlaneClipper::clipLine(ClipVertex& from, ClipVertex& to) const {
    const float fromDistance = nearDistance(from);
    const float toDistance = nearDistance(to);
    // Both ends outside means nothing is visible. An end exactly on the plane counts as inside.
    if (fromDistance < 0.0f && toDistance < 0.0f) {
        return false;
    }
    if (fromDistance < 0.0f) {
        // t is where the distance reaches zero: distances -1 and 3 give t = 0.25, and -1 + 0.25 *
        // 4 = 0. The denominator is a negative minus a non-negative, so it is never zero.
        moveTowards(from, to, fromDistance / (fromDistance - toDistance));
    } else if (toDistance < 0.0f) {
        moveTowards(to, from, toDistance / (toDistance - fromDistance));
    }
    return true;
}

} // namespace plovin::webgl

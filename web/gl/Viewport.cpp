#include "Viewport.h"

namespace plovin::webgl {

void Viewport::set(int x, int y, int width, int height) {
    left = x;
    bottom = y;
    // GL refuses a negative size (GL_INVALID_VALUE); an empty viewport is
    // the nearest harmless reading.
    columns = width < 0 ? 0 : width;
    rows = height < 0 ? 0 : height;
}

Vec3 Viewport::toWindow(const Vec4& clip) const {
    const float halfWidth = static_cast<float>(columns) / 2.0f;
    const float halfHeight = static_cast<float>(rows) / 2.0f;
    // Scale and offset, as GL implementations apply the viewport.
    return {clip.x / clip.w * halfWidth + (static_cast<float>(left) + halfWidth),
            clip.y / clip.w * halfHeight + (static_cast<float>(bottom) + halfHeight),
            clip.z / clip.w * 0.5f + 0.5f};
}

} // namespace plovin::webgl

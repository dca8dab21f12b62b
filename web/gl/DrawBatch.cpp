/*
 * Collects a frame's vertices in drawing order. Each add extends the last run when the kind
 * matches, or opens a run starting at the current vertex count, so the runs cover the vertex array
 * without gaps.
 */
#include "DrawBatch.h"

namespace plovin::webgl {

void DrawBatch::addTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    startOrExtendRun(PrimitiveKind::triangles, 3);
    stored.push_back(a);
    stored.push_back(b);
    stored.push_back(c);
}

void DrawBatch::addLine(const ClipVertex& from, const ClipVertex& to) {
    startOrExtendRun(PrimitiveKind::lines, 2);
    stored.push_back(from);
    stored.push_back(to);
}

void DrawBatch::clear() {
    stored.clear();
    runList.clear();
}

void DrawBatch::startOrExtendRun(PrimitiveKind kind, std::size_t count) {
    if (runList.empty() || runList.back().kind != kind) {
        runList.push_back({kind, stored.size(), 0});
    }
    runList.back().count += count;
}

} // namespace plovin::webgl

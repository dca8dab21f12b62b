/*
 * Collects vertices in pending between begin and end. A line pair goes out as soon as its second
 * vertex arrives, while a polygon waits for end. Every line, polygon outline edges included,
 * passes through emitLine and the near-plane clipper; filled polygons go to the batch uncut.
 */
#include "PrimitiveAssembler.h"

namespace plovin::webgl {

PrimitiveAssembler::PrimitiveAssembler(DrawBatch& output) : batch(output) {}

bool PrimitiveAssembler::begin(GlEnum mode) {
    // Vertices left over from a begin without a matching end are discarded here.
    pending.clear();
    if (mode == gl::polygon) {
        open = Open::polygon;
    } else if (mode == gl::lines) {
        open = Open::lines;
    } else {
        open = Open::nothing;
        return false;
    }
    return true;
}

void PrimitiveAssembler::add(const ClipVertex& vertex) {
    if (open == Open::nothing) {
        return;
    }
    pending.push_back(vertex);
    if (open == Open::lines && pending.size() == 2) {
        if (flatShading) {
            pending[0].colour = pending[1].colour;
        }
        emitLine(pending[0], pending[1]);
        pending.clear();
    }
}

void PrimitiveAssembler::end() {
    if (open == Open::polygon) {
        emitPolygon();
    }
    pending.clear();
    open = Open::nothing;
}

bool PrimitiveAssembler::setPolygonMode(GlEnum mode) {
    if (mode != gl::fill && mode != gl::line) {
        return false;
    }
    outlinePolygons = mode == gl::line;
    return true;
}

// Takes copies so that clipping one outline edge leaves the shared pending vertices intact for the
// next edge.
void PrimitiveAssembler::emitLine(ClipVertex from, ClipVertex to) {
    if (clipper.clipLine(from, to)) {
        batch.addLine(from, to);
    }
}

void PrimitiveAssembler::emitPolygon() {
    if (pending.size() < 3) {
        return; // GL draws nothing for a polygon of fewer than three vertices
    }
    if (flatShading) {
        for (ClipVertex& v : pending) {
            v.colour = pending.front().colour;
        }
    }
    if (outlinePolygons) {
        for (std::size_t k = 0; k < pending.size(); ++k) {
            // The modulo closes the outline with the edge from the last vertex back to the first.
            emitLine(pending[k], pending[(k + 1) % pending.size()]);
        }
        return;
    }
    // Fan around vertex 0: five vertices give (0,1,2), (0,2,3) and (0,3,4).
    for (std::size_t k = 1; k + 1 < pending.size(); ++k) {
        batch.addTriangle(pending[0], pending[k], pending[k + 1]);
    }
}

} // namespace plovin::webgl

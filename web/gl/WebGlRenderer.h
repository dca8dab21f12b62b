#pragma once

#include "DrawBatch.h"
#include "VertexPacker.h"

namespace plovin::webgl {

// Draws the pipeline's batches with WebGL 1 (emscripten's GLES2 functions,
// under their emscripten_gl names, since the layer's own glEnable, glClear
// and so on take the plain names) and passes the raster state through: the
// clear colour and depth, clearing, the viewport and the depth test.
//
// The vertices come already transformed and lit, so one tiny shader pair
// draws everything: clip position in, colour out. Each batch is one buffer
// upload and one draw call per run. Needs the GL context GLUT created; the
// shaders and the buffer are made at the first draw.
class WebGlRenderer {
public:
    void draw(const DrawBatch& batch);

    void clearColour(float r, float g, float b, float a);
    void clearDepth(double depth);
    void clear(unsigned int mask);
    void viewport(int x, int y, int width, int height);
    void depthTest(bool on);
    void depthFunction(unsigned int function);

private:
    bool prepare();

    VertexPacker packer;
    unsigned int program = 0;
    unsigned int buffer = 0;
    bool failed = false;
};

} // namespace plovin::webgl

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
//
// The browser may take the context away (a GPU reset, memory pressure) and
// give it back empty: contextRestored() then makes the shaders and the buffer
// again at the next draw and sets the raster state as the program last left
// it, so frames go on as before.
class WebGlRenderer {
public:
    void draw(const DrawBatch& batch);
    void contextRestored();

    void clearColour(float r, float g, float b, float a);
    void clearDepth(double depth);
    void clear(unsigned int mask);
    void viewport(int x, int y, int width, int height);
    void depthTest(bool on);
    void depthFunction(unsigned int function);

private:
    // The raster state set through the renderer, WebGL's initial values
    // until the program sets its own.
    struct RasterState {
        float clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        double clearDepth = 1.0;
        bool depthTest = false;
        unsigned int depthFunction = 0x0201; // GL_LESS
        bool viewportSet = false;
        int viewport[4] = {0, 0, 0, 0};
    };

    bool prepare();
    void applyRasterState();

    VertexPacker packer;
    RasterState state;
    unsigned int program = 0;
    unsigned int buffer = 0;
    bool failed = false;
};

} // namespace plovin::webgl

#pragma once

#include "DrawBatch.h"
#include "GlEnums.h"
#include "LightingModel.h"
#include "PrimitiveAssembler.h"
#include "Transforms.h"
#include "UnsupportedCallLog.h"
#include "Viewport.h"

namespace plovin::webgl {

// The fixed-function vertex pipeline of OpenGL 1.x for the calls the
// program makes, without a GL context: each method does what the GL call of
// the same name does to the state, and every vertex comes out transformed to
// clip coordinates and lit (or coloured), assembled into the batch's
// triangles and lines. Enumerants are GL's own values (GlEnums.h). Calls
// with arguments the pipeline does not handle change nothing and are noted
// in unsupportedCalls().
class FixedFunctionPipeline {
public:
    FixedFunctionPipeline();
    FixedFunctionPipeline(const FixedFunctionPipeline&) = delete;
    FixedFunctionPipeline& operator=(const FixedFunctionPipeline&) = delete;

    // Matrices.
    void matrixMode(GlEnum mode);
    void loadIdentity();
    void pushMatrix();
    void popMatrix();
    void rotate(float degrees, float x, float y, float z);
    void translate(float x, float y, float z);
    void perspective(double fovyDegrees, double aspect, double zNear, double zFar);
    void viewport(int x, int y, int width, int height);

    // glEnable / glDisable of GL_LIGHTING and GL_LIGHTi. False for any other
    // capability, which the caller handles (depth test) or reports.
    bool setCapability(GlEnum capability, bool on);
    void shadeModel(GlEnum model);
    void polygonMode(GlEnum face, GlEnum mode);

    // Lights and material.
    void light(GlEnum lightName, GlEnum parameter, const float* values);
    void material(GlEnum face, GlEnum parameter, const float* values);
    void material(GlEnum face, GlEnum parameter, float value);

    // Vertices.
    void colour(float r, float g, float b);
    void normal(float x, float y, float z);
    void begin(GlEnum mode);
    void end();
    void vertex(float x, float y, float z);

    DrawBatch& batch() { return drawBatch; }
    const Viewport& viewport() const { return window; }
    UnsupportedCallLog& unsupportedCalls() { return unsupported; }

private:
    void applyPolygonModes();

    Transforms matrices;
    Viewport window;
    LightingModel lighting;
    bool lightingOn = false;
    Colour currentColour{1, 1, 1, 1};
    Vec3 currentNormal{0, 0, 1};
    GlEnum frontMode = gl::fill;
    GlEnum backMode = gl::fill;
    DrawBatch drawBatch;
    PrimitiveAssembler assembler;
    UnsupportedCallLog unsupported;
};

} // namespace plovin::webgl

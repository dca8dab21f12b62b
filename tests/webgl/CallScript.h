#pragma once

// A list of GL calls, recorded once and played either on the current GL
// context (Mesa) or on the web build's pipeline, so a test compares the two
// on exactly the same calls:
//
//     CallScript script;
//     script.viewport(0, 0, 1024, 768).matrixMode(GL_PROJECTION).perspective(90, 1, 1.5, 1000);
//     script.begin(GL_LINES).vertex(0, 0, -5).vertex(1, 0, -5).end();
//     script.playOnGl();
//     script.playOn(pipeline);
//
// Enumerants are the system GL header's; the pipeline takes the same values.

#include "FixedFunctionPipeline.h"

#include <GL/gl.h>
#include <array>
#include <functional>
#include <vector>

namespace plovin::test {

class CallScript {
public:
    CallScript& viewport(int x, int y, int width, int height);
    CallScript& matrixMode(GLenum mode);
    CallScript& loadIdentity();
    CallScript& pushMatrix();
    CallScript& popMatrix();
    CallScript& rotate(float degrees, float x, float y, float z);
    CallScript& translate(float x, float y, float z);
    CallScript& perspective(double fovy, double aspect, double zNear, double zFar);
    CallScript& enable(GLenum capability);
    CallScript& disable(GLenum capability);
    CallScript& shadeModel(GLenum model);
    CallScript& polygonMode(GLenum face, GLenum mode);
    CallScript& light(GLenum lightName, GLenum parameter, std::array<float, 4> values);
    CallScript& material(GLenum face, GLenum parameter, std::array<float, 4> values);
    CallScript& material(GLenum face, GLenum parameter, float value);
    CallScript& colour(float r, float g, float b);
    CallScript& normal(float x, float y, float z);
    CallScript& begin(GLenum mode);
    CallScript& vertex(float x, float y, float z);
    CallScript& end();

    // Appends another script's calls.
    CallScript& then(const CallScript& more);

    void playOnGl() const;
    void playOn(webgl::FixedFunctionPipeline& pipeline) const;

private:
    CallScript& add(std::function<void()> gl,
                    std::function<void(webgl::FixedFunctionPipeline&)> pipeline);

    std::vector<std::function<void()>> glCalls;
    std::vector<std::function<void(webgl::FixedFunctionPipeline&)>> pipelineCalls;
};

} // namespace plovin::test

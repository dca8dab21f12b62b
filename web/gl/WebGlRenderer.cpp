/*
 * Draws a DrawBatch with WebGL 1. On first use, prepare makes one shader program and one vertex
 * buffer. draw packs the batch with VertexPacker, uploads it and issues one glDrawArrays per run.
 * The raster-state setters record their values in state as well as sending them, so
 * contextRestored can forget the lost objects, replay the state through applyRasterState and let
 * the next draw rebuild the program. The shaders pass positions, already in clip coordinates, and
 * colours straight through.
 */
#include "WebGlRenderer.h"

#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include <cstdio>

namespace plovin::webgl {

namespace {

// These locations are bound by name in link and must match the indices given to
// glVertexAttribPointer in draw.
constexpr GLuint positionAttribute = 0;
constexpr GLuint colourAttribute = 1;

constexpr const char* vertexShaderSource = R"(
attribute vec4 position;
attribute vec4 colour;
varying vec4 vertexColour;
void main() {
    gl_Position = position;
    vertexColour = colour;
}
)";

// High precision (where the device has it) keeps colours that arrive as
// exact 8-bit levels exact until the framebuffer stores them.
constexpr const char* fragmentShaderSource = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 vertexColour;
void main() {
    gl_FragColor = vertexColour;
}
)";

void reportLog(const char* what, GLuint object, bool isProgram) {
    // Starts empty, so an implementation that writes no log prints an empty reason.
    char log[1024] = "";
    if (isProgram) {
        emscripten_glGetProgramInfoLog(object, sizeof log, nullptr, log);
    } else {
        emscripten_glGetShaderInfoLog(object, sizeof log, nullptr, log);
    }
    std::fprintf(stderr, "plovin webgl: %s failed: %s\n", what, log);
}

GLuint compile(GLenum type, const char* source) {
    const GLuint shader = emscripten_glCreateShader(type);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    GLint compiled = GL_FALSE;
    emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    // A failed shader is deleted and 0 returned, which prepare treats as failure.
    if (compiled != GL_TRUE) {
        reportLog(type == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader", shader, false);
        emscripten_glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(GLuint vertexShader, GLuint fragmentShader) {
    const GLuint program = emscripten_glCreateProgram();
    emscripten_glAttachShader(program, vertexShader);
    emscripten_glAttachShader(program, fragmentShader);
    // Attribute bindings only take effect at link time, so they must precede glLinkProgram.
    emscripten_glBindAttribLocation(program, positionAttribute, "position");
    emscripten_glBindAttribLocation(program, colourAttribute, "colour");
    emscripten_glLinkProgram(program);
    GLint linked = GL_FALSE;
    emscripten_glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        reportLog("shader program", program, true);
        emscripten_glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLenum primitiveMode(PrimitiveKind kind) {
    return kind == PrimitiveKind::lines ? GL_LINES : GL_TRIANGLES;
}

} // namespace

bool WebGlRenderer::prepare() {
    // Once made, or once failed, nothing is redone. failed stays set until contextRestored clears
    // it, so a broken shader is compiled and reported only once per context.
    if (program != 0 || failed) {
        return !failed;
    }
    // Nothing can be made while the context is lost; the first draw after
    // it comes back makes the shaders.
    if (emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context())) {
        return false;
    }
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, vertexShaderSource);
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, fragmentShaderSource);
    if (vertexShader != 0 && fragmentShader != 0) {
        program = link(vertexShader, fragmentShader);
    }
    // Shaders attached to a linked program live on with it, so they can be deleted now. GL ignores
    // deleting 0 after a failed compile.
    emscripten_glDeleteShader(vertexShader);
    emscripten_glDeleteShader(fragmentShader);
    if (program == 0) {
        // Reported once above; nothing can be drawn without the shaders.
        failed = true;
        return false;
    }
    // The program and attribute arrays are set once here and stay current. draw still rebinds the
    // buffer before uploading.
    emscripten_glGenBuffers(1, &buffer);
    emscripten_glUseProgram(program);
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    emscripten_glEnableVertexAttribArray(positionAttribute);
    emscripten_glEnableVertexAttribArray(colourAttribute);
    return true;
}

void WebGlRenderer::draw(const DrawBatch& batch) {
    if (batch.empty() || !prepare()) {
        return;
    }
    packer.pack(batch);
    const std::vector<float>& floats = packer.floats();
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // GL_STREAM_DRAW, since the whole buffer is replaced on every draw.
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats.size() * sizeof(float)),
                            floats.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(VertexPacker::stride);
    // Offsets into the bound buffer travel as pointers in GL's interface.
    emscripten_glVertexAttribPointer(positionAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(VertexPacker::positionOffset));
    emscripten_glVertexAttribPointer(colourAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                                     reinterpret_cast<const void*>(VertexPacker::colourOffset));
    // run.first is used as a vertex index into the packed buffer, so each packed vertex must sit
    // at its batch vertex's position.
    for (const DrawRun& run : batch.runs()) {
        emscripten_glDrawArrays(primitiveMode(run.kind), static_cast<GLint>(run.first),
                                static_cast<GLsizei>(run.count));
    }
}

void WebGlRenderer::contextRestored() {
    // The context came back without the objects made in it; its raster state
    // is WebGL's initial one.
    program = 0;
    buffer = 0;
    failed = false;
    // Replays the recorded clear values, depth test, depth function and any set viewport into the
    // fresh context.
    applyRasterState();
}

void WebGlRenderer::applyRasterState() {
    emscripten_glClearColor(state.clearColour[0], state.clearColour[1], state.clearColour[2],
                            state.clearColour[3]);
    emscripten_glClearDepthf(static_cast<GLfloat>(state.clearDepth));
    if (state.depthTest) {
        emscripten_glEnable(GL_DEPTH_TEST);
    } else {
        emscripten_glDisable(GL_DEPTH_TEST);
    }
    emscripten_glDepthFunc(state.depthFunction);
    // Without a glViewport call the context keeps WebGL's initial viewport, the drawing buffer's
    // size, so nothing is replayed.
    if (state.viewportSet) {
        emscripten_glViewport(state.viewport[0], state.viewport[1], state.viewport[2],
                              state.viewport[3]);
    }
}

void WebGlRenderer::clearColour(float r, float g, float b, float a) {
    // Each setter records its value before sending it, so applyRasterState can repeat it after a
    // context loss.
    state.clearColour[0] = r;
    state.clearColour[1] = g;
    state.clearColour[2] = b;
    state.clearColour[3] = a;
    emscripten_glClearColor(r, g, b, a);
}

void WebGlRenderer::clearDepth(double depth) {
    state.clearDepth = depth;
    emscripten_glClearDepthf(static_cast<GLfloat>(depth));
}

void WebGlRenderer::clear(unsigned int mask) {
    // clear keeps no state: the mask bits go to WebGL unchanged and nothing needs replaying.
    emscripten_glClear(mask);
}

void WebGlRenderer::viewport(int x, int y, int width, int height) {
    state.viewportSet = true;
    state.viewport[0] = x;
    state.viewport[1] = y;
    state.viewport[2] = width;
    state.viewport[3] = height;
    emscripten_glViewport(x, y, width, height);
}

void WebGlRenderer::depthTest(bool on) {
    state.depthTest = on;
    if (on) {
        emscripten_glEnable(GL_DEPTH_TEST);
    } else {
        emscripten_glDisable(GL_DEPTH_TEST);
    }
}

void WebGlRenderer::depthFunction(unsigned int function) {
    state.depthFunction = function;
    emscripten_glDepthFunc(function);
}

} // namespace plovin::webgl

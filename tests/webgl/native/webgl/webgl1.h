#pragma once

// The WebGL 1 functions the layer's renderer calls (emscripten's
// <webgl/webgl1.h>), for compiling it natively against Mesa's OpenGL, so
// that a test can draw with the renderer itself and compare what it leaves
// in the framebuffer with what Mesa's own fixed-function pipeline leaves.
// Each is the OpenGL function of the same name. WebGL 1 shaders are GLSL ES
// 1.00, which desktop OpenGL takes when a shader says so; the shim adds the
// "#version 100" line that WebGL implies.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

inline void emscripten_glAttachShader(GLuint program, GLuint shader) {
    glAttachShader(program, shader);
}
inline void emscripten_glBindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
    glBindAttribLocation(program, index, name);
}
inline void emscripten_glBindBuffer(GLenum target, GLuint buffer) {
    glBindBuffer(target, buffer);
}
inline void emscripten_glBufferData(GLenum target, GLsizeiptr size, const void* data,
                                    GLenum usage) {
    glBufferData(target, size, data, usage);
}
inline void emscripten_glClear(GLbitfield mask) {
    glClear(mask);
}
inline void emscripten_glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    glClearColor(r, g, b, a);
}
inline void emscripten_glClearDepthf(GLfloat depth) {
    glClearDepth(static_cast<GLdouble>(depth));
}
inline void emscripten_glCompileShader(GLuint shader) {
    glCompileShader(shader);
}
inline GLuint emscripten_glCreateProgram() {
    return glCreateProgram();
}
inline GLuint emscripten_glCreateShader(GLenum type) {
    return glCreateShader(type);
}
inline void emscripten_glDeleteProgram(GLuint program) {
    glDeleteProgram(program);
}
inline void emscripten_glDeleteShader(GLuint shader) {
    glDeleteShader(shader);
}
inline void emscripten_glDepthFunc(GLenum function) {
    glDepthFunc(function);
}
inline void emscripten_glDisable(GLenum capability) {
    glDisable(capability);
}
inline void emscripten_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    glDrawArrays(mode, first, count);
}
inline void emscripten_glEnable(GLenum capability) {
    glEnable(capability);
}
inline void emscripten_glEnableVertexAttribArray(GLuint index) {
    glEnableVertexAttribArray(index);
}
inline void emscripten_glGenBuffers(GLsizei count, GLuint* buffers) {
    glGenBuffers(count, buffers);
}
inline void emscripten_glGetProgramInfoLog(GLuint program, GLsizei size, GLsizei* length,
                                           GLchar* log) {
    glGetProgramInfoLog(program, size, length, log);
}
inline void emscripten_glGetProgramiv(GLuint program, GLenum name, GLint* value) {
    glGetProgramiv(program, name, value);
}
inline void emscripten_glGetShaderInfoLog(GLuint shader, GLsizei size, GLsizei* length,
                                          GLchar* log) {
    glGetShaderInfoLog(shader, size, length, log);
}
inline void emscripten_glGetShaderiv(GLuint shader, GLenum name, GLint* value) {
    glGetShaderiv(shader, name, value);
}
inline void emscripten_glLinkProgram(GLuint program) {
    glLinkProgram(program);
}
inline void emscripten_glShaderSource(GLuint shader, GLsizei count, const GLchar* const* sources,
                                      const GLint* lengths) {
    std::string source = "#version 100\n";
    for (GLsizei i = 0; i < count; ++i) {
        // A negative length, or none, means a string ended by NUL.
        source += lengths && lengths[i] >= 0
                      ? std::string(sources[i], static_cast<std::size_t>(lengths[i]))
                      : std::string(sources[i]);
    }
    const GLchar* whole = source.c_str();
    glShaderSource(shader, 1, &whole, nullptr);
}
inline void emscripten_glUseProgram(GLuint program) {
    glUseProgram(program);
}
inline void emscripten_glVertexAttribPointer(GLuint index, GLint size, GLenum type,
                                             GLboolean normalized, GLsizei stride,
                                             const void* offset) {
    glVertexAttribPointer(index, size, type, normalized, stride, offset);
}
inline void emscripten_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    glViewport(x, y, width, height);
}

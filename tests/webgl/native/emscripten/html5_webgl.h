#pragma once

// The two functions of emscripten's <emscripten/html5_webgl.h> that the
// layer's renderer calls, for compiling it natively (see webgl/webgl1.h
// beside this folder). A native GL context is never lost, so the renderer
// always goes on to make its shaders.

using EMSCRIPTEN_WEBGL_CONTEXT_HANDLE = int;

inline EMSCRIPTEN_WEBGL_CONTEXT_HANDLE emscripten_webgl_get_current_context() {
    return 1;
}

inline bool emscripten_is_webgl_context_lost(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE) {
    return false;
}

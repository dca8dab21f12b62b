#pragma once

// The OpenGL enumerants the pipeline understands, with OpenGL's own values,
// so that the entry points hand the program's arguments through unchanged
// and the tests can pass the same values to Mesa and to the pipeline.

namespace plovin::webgl {

using GlEnum = unsigned int;

namespace gl {

// glBegin
constexpr GlEnum lines = 0x0001;
constexpr GlEnum polygon = 0x0009;

// glEnable / glDisable
constexpr GlEnum lighting = 0x0B50;
constexpr GlEnum depthTest = 0x0B71;
constexpr GlEnum light0 = 0x4000;
constexpr int maxLights = 8;

// glMatrixMode
constexpr GlEnum modelView = 0x1700;
constexpr GlEnum projection = 0x1701;

// glLightfv / glMaterialfv
constexpr GlEnum ambient = 0x1200;
constexpr GlEnum diffuse = 0x1201;
constexpr GlEnum specular = 0x1202;
constexpr GlEnum position = 0x1203;
constexpr GlEnum emission = 0x1600;
constexpr GlEnum shininess = 0x1601;
constexpr GlEnum ambientAndDiffuse = 0x1602;

// faces
constexpr GlEnum front = 0x0404;
constexpr GlEnum back = 0x0405;
constexpr GlEnum frontAndBack = 0x0408;

// glPolygonMode
constexpr GlEnum point = 0x1B00;
constexpr GlEnum line = 0x1B01;
constexpr GlEnum fill = 0x1B02;

// glShadeModel
constexpr GlEnum flat = 0x1D00;
constexpr GlEnum smooth = 0x1D01;

} // namespace gl
} // namespace plovin::webgl

#include "ColourQuantiser.h"

namespace plovin::webgl {

std::uint8_t ColourQuantiser::level(float channel) {
    // Written so that NaN fails both tests and ends up 0.
    if (!(channel > 0.0f)) {
        return 0;
    }
    if (!(channel < 1.0f)) {
        return 255;
    }
    // Adding 2^15 leaves 8 bits of fraction in a float's 24-bit mantissa, so
    // the addition itself rounds (to nearest, ties to even) to a multiple of
    // 1/256; volatile keeps each step in single precision.
    volatile float scaled = channel * (255.0f / 256.0f);
    volatile float rounded = scaled + 32768.0f;
    const float fraction = rounded - 32768.0f;
    return static_cast<std::uint8_t>(fraction * 256.0f);
}

} // namespace plovin::webgl

#pragma once

#include "Matrix4.h"

#include <cstddef>
#include <vector>

namespace plovin::webgl {

// One of GL's matrix stacks. Like GL, a push onto a full stack and a pop of
// the last matrix change nothing (GL flags them as stack overflow and
// underflow); both are counted so that a test or a debugger can see them.
class MatrixStack {
public:
    // GL guarantees at least 32 model-view and 2 projection matrices; Mesa
    // gives 32 of each.
    static constexpr std::size_t defaultDepth = 32;

    explicit MatrixStack(std::size_t maxDepth = defaultDepth);

    const Matrix4& top() const { return matrices.back(); }
    std::size_t depth() const { return matrices.size(); }
    std::size_t ignoredOperations() const { return ignored; }

    void load(const Matrix4& matrix);
    // top = top * matrix, as glMultMatrix, glRotate and glTranslate do.
    void multiply(const Matrix4& matrix);
    void push();
    void pop();

private:
    std::size_t maxDepth;
    std::vector<Matrix4> matrices;
    std::size_t ignored = 0;
};

} // namespace plovin::webgl

/*
 * The stack is a vector whose back is the current matrix. It begins with one identity and never
 * shrinks below one matrix or grows past maxDepth.
 */
#include "MatrixStack.h"

namespace plovin::webgl {

MatrixStack::MatrixStack(std::size_t maxDepth_) : maxDepth(maxDepth_), matrices(1) {
    // Reserving up front means pushes within the limit never reallocate.
    matrices.reserve(maxDepth);
}

void MatrixStack::load(const Matrix4& matrix) {
    matrices.back() = matrix;
}

void MatrixStack::multiply(const Matrix4& matrix) {
    matrices.back() = matrices.back().times(matrix);
}

void MatrixStack::push() {
    if (matrices.size() >= maxDepth) {
        ++ignored;
        return;
    }
    matrices.push_back(matrices.back());
}

void MatrixStack::pop() {
    if (matrices.size() <= 1) {
        ++ignored;
        return;
    }
    matrices.pop_back();
}

} // namespace plovin::webgl

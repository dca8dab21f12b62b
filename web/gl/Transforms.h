#pragma once

#include "GlEnums.h"
#include "Matrix4.h"
#include "MatrixStack.h"
#include "NormalMatrix.h"

namespace plovin::webgl {

// The model-view and projection stacks, the glMatrixMode selection between
// them, and the products every vertex needs (model-view-projection, normal
// matrix), worked out again only after a matrix changed.
class Transforms {
public:
    // Selects the stack the matrix calls work on; false for a mode other
    // than GL_MODELVIEW or GL_PROJECTION (nothing changes then).
    bool selectMode(GlEnum mode);

    void loadIdentity();
    void multiply(const Matrix4& matrix);
    void push();
    void pop();

    const Matrix4& modelView() const { return modelViewStack.top(); }
    const Matrix4& projection() const { return projectionStack.top(); }
    const Matrix4& modelViewProjection();
    const NormalMatrix& normalMatrix();

private:
    MatrixStack& current();
    void changed();

    MatrixStack modelViewStack;
    MatrixStack projectionStack;
    GlEnum mode = gl::modelView;

    bool productsStale = false;
    Matrix4 modelViewProjectionProduct;
    NormalMatrix normals;
};

} // namespace plovin::webgl

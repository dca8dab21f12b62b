/*
 * Routes matrix calls to the stack selected by mode and caches the model-view-projection and
 * normal matrices. Both are recomputed together on the first request after any call that marks
 * them stale.
 */
#include "Transforms.h"

namespace plovin::webgl {

bool Transforms::selectMode(GlEnum newMode) {
    if (newMode != gl::modelView && newMode != gl::projection) {
        return false;
    }
    mode = newMode;
    return true;
}

void Transforms::loadIdentity() {
    current().load(Matrix4());
    changed();
}

void Transforms::multiply(const Matrix4& matrix) {
    current().multiply(matrix);
    changed();
}

void Transforms::push() {
    // A push copies the top, so the cached products stay valid and nothing is marked stale.
    current().push();
}

void Transforms::pop() {
    current().pop();
    changed();
}

const Matrix4& Transforms::modelViewProjection() {
    if (productsStale) {
        modelViewProjectionProduct = projection().times(modelView());
        normals = NormalMatrix(modelView());
        productsStale = false;
    }
    return modelViewProjectionProduct;
}

const NormalMatrix& Transforms::normalMatrix() {
    // Called for its side effect: normals is only rebuilt inside modelViewProjection.
    modelViewProjection();
    return normals;
}

MatrixStack& Transforms::current() {
    return mode == gl::projection ? projectionStack : modelViewStack;
}

void Transforms::changed() {
    productsStale = true;
}

} // namespace plovin::webgl

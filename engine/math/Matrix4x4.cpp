/*
 * Implements the matrix algebra, the builders for transforms and cameras, and the ways of applying
 * a matrix to points and directions. Vectors are columns, so in A * B the right-hand matrix acts
 * first. World points pass through View or LookAt into eye space, then through Perspective or
 * Ortho into clip space; MultiplyPoint does the divide by w that a perspective matrix needs.
 * Storage is column by column, so the flat indices 12 to 14 hold the translation.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace Engine {

Quaternion Matrix4x4::GetRotation() const {
    // The basis columns carry the scale as their length, so they are normalised before being read
    // as a rotation.
    Vector3 r = Vector3{m[0], m[1], m[2]}.Normalized();
    Vector3 u = Vector3{m[4], m[5], m[6]}.Normalized();
    Vector3 f = Vector3{m[8], m[9], m[10]}.Normalized();
    return Quaternion::FromBasis(r, u, f);
}

Vector3 Matrix4x4::GetLossyScale() const {
    // Lengths cannot be negative, so a mirrored axis, such as a scale of -2, reads back as 2.
    return {Vector3{m[0], m[1], m[2]}.Magnitude(), Vector3{m[4], m[5], m[6]}.Magnitude(),
            Vector3{m[8], m[9], m[10]}.Magnitude()};
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    // The product is built in a separate matrix because both operands are still being read; this
    // keeps m = m * n correct.
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += (*this)(row, k) * o(k, c);
            r(row, c) = s;
        }
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    // No tolerance, so matrices reached by different calculations may differ by rounding. A NaN
    // element makes a matrix unequal even to itself.
    for (int i = 0; i < 16; ++i)
        if (m[i] != o.m[i]) return false;
    return true;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) r(c, row) = (*this)(row, c);
    return r;
}

// Cofactor expansion; the same code serves either storage order, since
// the inverse of the transpose is the transpose of the inverse.
Matrix4x4 Matrix4x4::Inverse() const {
    const float* a = m;
    // Holds the transposed cofactors, not yet divided by the determinant. The leading double in
    // each product keeps the whole term in double, which limits the loss when large terms cancel.
    double inv[16];
    inv[0] = double(a[5]) * a[10] * a[15] - double(a[5]) * a[11] * a[14] - double(a[9]) * a[6] * a[15] +
             double(a[9]) * a[7] * a[14] + double(a[13]) * a[6] * a[11] - double(a[13]) * a[7] * a[10];
    inv[4] = -double(a[4]) * a[10] * a[15] + double(a[4]) * a[11] * a[14] + double(a[8]) * a[6] * a[15] -
             double(a[8]) * a[7] * a[14] - double(a[12]) * a[6] * a[11] + double(a[12]) * a[7] * a[10];
    inv[8] = double(a[4]) * a[9] * a[15] - double(a[4]) * a[11] * a[13] - double(a[8]) * a[5] * a[15] +
             double(a[8]) * a[7] * a[13] + double(a[12]) * a[5] * a[11] - double(a[12]) * a[7] * a[9];
    inv[12] = -double(a[4]) * a[9] * a[14] + double(a[4]) * a[10] * a[13] + double(a[8]) * a[5] * a[14] -
              double(a[8]) * a[6] * a[13] - double(a[12]) * a[5] * a[10] + double(a[12]) * a[6] * a[9];
    inv[1] = -double(a[1]) * a[10] * a[15] + double(a[1]) * a[11] * a[14] + double(a[9]) * a[2] * a[15] -
             double(a[9]) * a[3] * a[14] - double(a[13]) * a[2] * a[11] + double(a[13]) * a[3] * a[10];
    inv[5] = double(a[0]) * a[10] * a[15] - double(a[0]) * a[11] * a[14] - double(a[8]) * a[2] * a[15] +
             double(a[8]) * a[3] * a[14] + double(a[12]) * a[2] * a[11] - double(a[12]) * a[3] * a[10];
    inv[9] = -double(a[0]) * a[9] * a[15] + double(a[0]) * a[11] * a[13] + double(a[8]) * a[1] * a[15] -
             double(a[8]) * a[3] * a[13] - double(a[12]) * a[1] * a[11] + double(a[12]) * a[3] * a[9];
    inv[13] = double(a[0]) * a[9] * a[14] - double(a[0]) * a[10] * a[13] - double(a[8]) * a[1] * a[14] +
              double(a[8]) * a[2] * a[13] + double(a[12]) * a[1] * a[10] - double(a[12]) * a[2] * a[9];
    inv[2] = double(a[1]) * a[6] * a[15] - double(a[1]) * a[7] * a[14] - double(a[5]) * a[2] * a[15] +
             double(a[5]) * a[3] * a[14] + double(a[13]) * a[2] * a[7] - double(a[13]) * a[3] * a[6];
    inv[6] = -double(a[0]) * a[6] * a[15] + double(a[0]) * a[7] * a[14] + double(a[4]) * a[2] * a[15] -
             double(a[4]) * a[3] * a[14] - double(a[12]) * a[2] * a[7] + double(a[12]) * a[3] * a[6];
    inv[10] = double(a[0]) * a[5] * a[15] - double(a[0]) * a[7] * a[13] - double(a[4]) * a[1] * a[15] +
              double(a[4]) * a[3] * a[13] + double(a[12]) * a[1] * a[7] - double(a[12]) * a[3] * a[5];
    inv[14] = -double(a[0]) * a[5] * a[14] + double(a[0]) * a[6] * a[13] + double(a[4]) * a[1] * a[14] -
              double(a[4]) * a[2] * a[13] - double(a[12]) * a[1] * a[6] + double(a[12]) * a[2] * a[5];
    inv[3] = -double(a[1]) * a[6] * a[11] + double(a[1]) * a[7] * a[10] + double(a[5]) * a[2] * a[11] -
             double(a[5]) * a[3] * a[10] - double(a[9]) * a[2] * a[7] + double(a[9]) * a[3] * a[6];
    inv[7] = double(a[0]) * a[6] * a[11] - double(a[0]) * a[7] * a[10] - double(a[4]) * a[2] * a[11] +
             double(a[4]) * a[3] * a[10] + double(a[8]) * a[2] * a[7] - double(a[8]) * a[3] * a[6];
    inv[11] = -double(a[0]) * a[5] * a[11] + double(a[0]) * a[7] * a[9] + double(a[4]) * a[1] * a[11] -
              double(a[4]) * a[3] * a[9] - double(a[8]) * a[1] * a[7] + double(a[8]) * a[3] * a[5];
    inv[15] = double(a[0]) * a[5] * a[10] - double(a[0]) * a[6] * a[9] - double(a[4]) * a[1] * a[10] +
              double(a[4]) * a[2] * a[9] + double(a[8]) * a[1] * a[6] - double(a[8]) * a[2] * a[5];
    // Reuses four finished cofactors, one for each element of the first stored column, so the
    // determinant needs no separate expansion.
    double det = double(a[0]) * inv[0] + double(a[1]) * inv[4] + double(a[2]) * inv[8] + double(a[3]) * inv[12];
    Matrix4x4 r;
    // r is still all zeros here and serves as the failure result. Just an exact 0 or a non-finite
    // determinant is rejected; a nearly singular matrix is still inverted and can give very large
    // elements.
    if (det == 0.0 || !std::isfinite(det)) return r;
    double invDet = 1.0 / det;
    for (int i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] * invDet);
    return r;
}

float Matrix4x4::Determinant() const {
    // Takes a 3x3 matrix row by row.
    auto det3 = [](float a, float b, float c, float d, float e, float f, float g, float h, float i) {
        return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    };
    const Matrix4x4& M = *this;
    // Expands along the top row with alternating signs. This runs in float while Inverse uses
    // double, so the two may disagree on a nearly singular matrix.
    return M(0, 0) * det3(M(1, 1), M(1, 2), M(1, 3), M(2, 1), M(2, 2), M(2, 3), M(3, 1), M(3, 2), M(3, 3)) -
           M(0, 1) * det3(M(1, 0), M(1, 2), M(1, 3), M(2, 0), M(2, 2), M(2, 3), M(3, 0), M(3, 2), M(3, 3)) +
           M(0, 2) * det3(M(1, 0), M(1, 1), M(1, 3), M(2, 0), M(2, 1), M(2, 3), M(3, 0), M(3, 1), M(3, 3)) -
           M(0, 3) * det3(M(1, 0), M(1, 1), M(1, 2), M(2, 0), M(2, 1), M(2, 2), M(3, 0), M(3, 1), M(3, 2));
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    // w = 1 lets the translation column take part.
    Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
    // With a perspective matrix w is -z, so a point in the camera's own plane has w = 0 and the
    // result is not finite.
    float inv = 1.0f / r.w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    // Gives the same result as MultiplyPoint when the bottom row is 0, 0, 0, 1, without the
    // divide. It does not suit a perspective matrix, whose w would be lost.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    // Leaves out the translation column, as if w were 0, so directions do not shift with position.
    // The length changes with any scale in the matrix.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& t) {
    Matrix4x4 r = Identity();
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    // Expects a unit quaternion and does not normalise it; another length would distort the basis.
    // With z = w = 0.7071, (0, 0) becomes 0 and (1, 0) becomes 1, turning the x axis onto y.
    float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4x4 r = Identity();
    r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    r(0, 1) = 2.0f * (x * y - w * z);
    r(0, 2) = 2.0f * (x * z + w * y);
    r(1, 0) = 2.0f * (x * y + w * z);
    r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    r(1, 2) = 2.0f * (y * z - w * x);
    r(2, 0) = 2.0f * (x * z - w * y);
    r(2, 1) = 2.0f * (y * z + w * x);
    r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
    return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& s) {
    Matrix4x4 r = Identity();
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
    Matrix4x4 r = Rotate(rot);
    // Scaling the columns equals multiplying by Scale on the right, so scale acts before rotation
    // without a full matrix product.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    // Written after the scaling and outside its loop, so the position itself is never scaled.
    r.m[12] = pos.x;
    r.m[13] = pos.y;
    r.m[14] = pos.z;
    return r;
}

Matrix4x4 Matrix4x4::View(const Vector3& position, const Quaternion& rotation) {
    // World to camera-local (engine frame), then flip z: GL eye space looks down -z.
    Matrix4x4 worldToLocal = Rotate(Quaternion::Inverse(Quaternion::Normalize(rotation))) * Translate(-position);
    // A camera at (0, 0, -10) with no rotation sees the origin at local z = 10, which becomes -10
    // in eye space.
    return Scale({1.0f, 1.0f, -1.0f}) * worldToLocal;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
    // The direction is target - eye, so the two points must differ for it to define a view.
    return View(eye, Quaternion::LookRotation(target - eye, up));
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    // Half the vertical angle sets the zoom: 90 degrees gives tan(45) = 1 and f = 1. A narrower
    // angle gives a larger f.
    float f = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With near 1 and far 3 these two terms are -2 and -3. Eye z = -1 gives -1 / 1 = -1, and z =
    // -3 gives 3 / 3 = 1. Equal planes would divide by zero.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Copies -z into w, so the later divide shrinks distant points. The (3, 3) element stays 0 for
    // this reason, which is why r does not start as the identity.
    r(3, 2) = -1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = Identity();
    // Scale and offset map left to -1 and right to 1: for 0 to 800, x = 800 gives 2 - 1 = 1.
    // Opposite bounds must differ, and swapping bottom and top flips y.
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    // Negative because visible eye z is negative: with near 1 and far 3, z = -1 gives 1 - 2 = -1.
    // The bottom row stays that of the identity, so w remains 1 and size does not depend on
    // distance.
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) {
    os << '[';
    // Prints row by row, which differs from the order in memory.
    for (int row = 0; row < 4; ++row) {
        if (row) os << "; ";
        os << m(row, 0) << ", " << m(row, 1) << ", " << m(row, 2) << ", " << m(row, 3);
    }
    return os << ']';
}

}  // namespace Engine

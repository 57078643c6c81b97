#pragma once
// Column-major 4x4 float matrix for transforms; the projection helpers target GL clip space.

#include <iosfwd>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

struct Matrix4x4 {
    // Element (row r, column c) is m[c * 4 + r].
    float m[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator[](int i) { return m[i]; }
    float operator[](int i) const { return m[i]; }

    Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    void SetColumn(int c, const Vector4& v) { m[c * 4] = v.x; m[c * 4 + 1] = v.y; m[c * 4 + 2] = v.z; m[c * 4 + 3] = v.w; }
    void SetRow(int r, const Vector4& v) { m[r] = v.x; m[4 + r] = v.y; m[8 + r] = v.z; m[12 + r] = v.w; }
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    // Rotation of a TRS matrix (scale removed from the basis).
    Quaternion GetRotation() const;
    // Lossy scale: the length of each basis column.
    Vector3 GetLossyScale() const;

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    // Exact element-wise equality.
    bool operator==(const Matrix4x4& o) const;
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // General inverse; a singular matrix gives Zero().
    Matrix4x4 Inverse() const;
    Matrix4x4 Transpose() const;
    float Determinant() const;
    bool IsIdentity() const { return *this == Identity(); }

    // Full projective transform, divided by w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform: ignores the bottom row.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Rotation and scale only.
    Vector3 MultiplyVector(const Vector3& v) const;

    static Matrix4x4 Inverse(const Matrix4x4& a) { return a.Inverse(); }
    static Matrix4x4 Transpose(const Matrix4x4& a) { return a.Transpose(); }
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);
    // Translate * Rotate * Scale.
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);

    // Renderer only: these produce OpenGL conventions (right-handed eye space looking down -z,
    // clip z in [-w, w]). Game code stays in the engine's left-handed frame.
    //
    // Eye-from-world matrix for a camera at `eye` looking at `target` (engine frame in, GL eye space out).
    static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::Up());
    // Eye-from-world matrix for a camera pose given in the engine frame.
    static Matrix4x4 View(const Vector3& position, const Quaternion& rotation);
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
};

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace Engine

#pragma once
// A 2D affine map (rotation, scale, translation) from an interface element's local space to the screen.
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"

namespace Engine {

struct UIMatrix {
    // x' = a*x + c*y + tx;  y' = b*x + d*y + ty
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static UIMatrix Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static UIMatrix Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise degrees (a positive z rotation).
    static UIMatrix Rotate(float degrees) {
        float r = degrees * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    UIMatrix operator*(const UIMatrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // A degenerate map (zero scale) inverts to zero: nothing maps back into it.
    UIMatrix Inverse() const {
        float det = Determinant();
        if (det == 0 || !std::isfinite(det)) return {0, 0, 0, 0, 0, 0};
        float id = 1.0f / det;
        UIMatrix r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Rotation in degrees of the x axis.
    float RotationDegrees() const { return std::atan2(b, a) * Mathf::Rad2Deg; }
    bool IsAxisAligned() const { return b == 0 && c == 0; }
};

}  // namespace Engine

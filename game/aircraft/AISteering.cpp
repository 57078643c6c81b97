/*
 * Splits the turn toward a target into two angles: a signed yaw in the horizontal plane, then the
 * pitch left over once the nose has been turned by that yaw. Both become stick values by the same
 * scale.
 */
#include "game/aircraft/AISteering.h"

#include <algorithm>

#include "engine/math/Quaternion.h"

namespace Game::Control {

namespace {
// Degrees between two directions; 0 when either is zero.
float Between(const Engine::Vector3& a, const Engine::Vector3& b) {
    // A target straight above or below has no horizontal heading, so it gives no yaw.
    if (a.SqrMagnitude() < 1e-10f || b.SqrMagnitude() < 1e-10f) return 0;
    return Engine::Vector3::Angle(a, b);
}
}  // namespace

Engine::Vector2 AISteering::Stick(const Engine::Vector3& target, const Engine::Vector3& position,
                                  const Engine::Vector3& nose) {
    const Engine::Vector3 up = Engine::Vector3::Up();
    Engine::Vector3 d = (target - position).Normalized();
    Engine::Vector3 f = Engine::Vector3::ProjectOnPlane(nose, up).Normalized();
    Engine::Vector3 h = Engine::Vector3::ProjectOnPlane(d, up).Normalized();
    float yaw = Between(f, h);
    // The angle is unsigned; the cross product's vertical part supplies the side.
    if (Engine::Vector3::Dot(Engine::Vector3::Cross(f, h), up) < 0) yaw = -yaw;
    Engine::Vector3 r = Engine::Quaternion::AngleAxis(yaw, up) * nose;
    float pitch = Between(r, d);
    // Turning about world up leaves the nose's height unchanged, so the original nose can be
    // compared. It should have unit length, as d does.
    if (d.y > nose.y) pitch = -pitch;
    // An error of 10° gives half deflection, and 45° is clamped to full.
    return {std::clamp(yaw / FullDeflectionAngle, -1.0f, 1.0f), std::clamp(pitch / FullDeflectionAngle, -1.0f, 1.0f)};
}

}  // namespace Game::Control

/*
 * Holds drag angles in a and limited angles in b, and writes b to the pivot each frame, added to
 * the followed object's angles unless hasInitRot is set. RotateCam updates both and stamps the
 * time. Once that stamp is older than the delay, Update eases both back toward zero, which shows
 * on the next frame because the pivot has already been set.
 */
#include "game/aircraft/CameraRotator.h"

#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Quaternion.h"
#include "game/foundation/GlobalVariables.h"

namespace Game::Control {

namespace {

// Euler angles normalised to 0..360 by a round trip through a rotation.
Engine::Vector3 Wrapped(const Engine::Vector3& euler) { return Engine::Quaternion::Euler(euler).EulerAngles(); }

}  // namespace

void CameraRotator::Start() {
    // Starting from the pivot's present angles keeps the first Update from snapping it to zero.
    if (hasInitRot) a = b = transform()->eulerAngles();
}

void CameraRotator::Update() {
    Engine::Transform* pivot = transform();
    if (hasInitRot) {
        pivot->SetEulerAngles({b.x, b.y, 0});
    } else {
        Engine::Vector3 followed = p ? p->transform()->eulerAngles() : Engine::Vector3();
        pivot->SetEulerAngles({b.x + followed.x, b.y + followed.y, 0});
    }
    if (autoReset && Game::Core::GlobalVariables::time() - lastMoved > autoResetDelay) {
        // The step is a share of what remains: at dt 0.02 it closes 6 percent per frame, so the
        // return slows as it nears neutral.
        float t = 3 * Engine::Time::deltaTime();
        const Engine::Quaternion neutral = Engine::Quaternion::Identity();
        b = Engine::Quaternion::Slerp(Engine::Quaternion::Euler(b), neutral, t).EulerAngles();
        a = Engine::Quaternion::Slerp(Engine::Quaternion::Euler(a), neutral, t).EulerAngles();
    }
}

void CameraRotator::RotateCam(Engine::Vector2 delta) {
    if (verticalRotation) a.x -= sensivity * delta.y;
    a.y += sensivity * delta.x;
    a.z = 0;
    a = Wrapped(a);
    lastMoved = Game::Core::GlobalVariables::time();
    float x = a.x;
    // Angles above 180 are upward pitch. With the default limits, 320 (40 degrees up) becomes 330,
    // and 50 (down) becomes 40.
    if (x > 180 && x < 360 - verticalAngleLower) x = 360 - verticalAngleLower;
    if (x < 180 && x > verticalAngleUpper) x = verticalAngleUpper;
    b = Wrapped({x, a.y, 0});
    // Copying the limited angles back discards drag beyond the limit, so a reversed drag turns the
    // camera at once.
    a = b;
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::CameraRotator, "Game.Control.CameraRotator", Engine::Component) {
    using C = Game::Control::CameraRotator;
    t.Field("p", &C::p);
    t.Field("sensivity", &C::sensivity);
    t.Field("verticalRotation", &C::verticalRotation);
    t.Field("verticalAngleUpper", &C::verticalAngleUpper);
    t.Field("verticalAngleLower", &C::verticalAngleLower);
    t.Field("autoReset", &C::autoReset);
    t.Field("autoResetDelay", &C::autoResetDelay);
    t.Field("hasInitRot", &C::hasInitRot);
    t.Field("a", &C::a);
    t.Field("b", &C::b);
    t.Field("lastMoved", &C::lastMoved);
    t.Operation("RotateCam", &C::RotateCam);
}

/*
 * Turns mouse and key input into looking and walking each frame. Yaw turns the whole object while
 * pitch turns only the camera child, so looking up or down doesn't tilt the walking direction. Yaw
 * is applied before the move is built from the object's axes, so a step follows the current
 * frame's heading.
 */
#include "game/aircraft/CharacterControl.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"

namespace Foundation::OnScreen {

void CharacterControl::Start() {
    Engine::Input::SetCursorLockState(Engine::CursorLockMode::Locked);
    charController = GetComponent<Engine::CharacterController>();
    // Without such a child, cam keeps whatever it already held.
    if (Engine::Transform* child = transform()->Find("Camera")) cam = child->gameObject();
}

void CharacterControl::Update() {
    const float dt = Engine::Time::deltaTime();
    // Mouse look.
    xRotation -= Engine::Input::GetAxis("Mouse Y") * sensitivity * dt;
    if (Engine::GameObject* c = cam.Get())
        c->transform()->SetLocalRotation(Engine::Quaternion::Euler(Engine::Mathf::Clamp(xRotation, -70.0f, 70.0f), 0, 0));
    transform()->Rotate(Engine::Vector3::Up(), Engine::Input::GetAxis("Mouse X") * sensitivity * dt);

    // Walking.
    Engine::Vector3 d = transform()->right() * Engine::Input::GetAxis("Horizontal") +
                        transform()->forward() * Engine::Input::GetAxis("Vertical");
    // Two full axes give a length of about 1.41, which is cut to 1 so diagonals are no faster.
    // Shorter input keeps its length and walks slower.
    if (d.SqrMagnitude() > 1) d = d.Normalized();
    d = d * speed;
    // Applied after the length limit, so running really is faster: the default 10 becomes 16.
    if (Engine::Input::GetKey(Engine::KeyCode::LeftShift)) d = d * 1.6f;
    Engine::CharacterController* controller = charController.Get();
    // Looking around works without a controller; only the walking below needs one.
    if (controller == nullptr) return;
    // A simple move: horizontal velocity as given, the controller's own fall under gravity.
    fallSpeed = controller->isGrounded() ? 0.0f : fallSpeed + Engine::Physics::gravity().y * dt;
    // Gravity times dt has already gone into fallSpeed as a speed; this dt turns the whole
    // velocity into a distance. The vertical part of d is dropped, so only fallSpeed moves the
    // walker up or down.
    controller->Move(Engine::Vector3{d.x, fallSpeed, d.z} * dt);
}

}  // namespace Foundation::OnScreen

AERO_TYPE(Foundation::OnScreen::CharacterControl, "Foundation.OnScreen.CharacterControl", Engine::Component) {
    using C = Foundation::OnScreen::CharacterControl;
    t.Field("speed", &C::speed);
    t.Field("sensitivity", &C::sensitivity);
    t.Field("cam", &C::cam);
    t.Field("charController", &C::charController);
    t.Field("xRotation", &C::xRotation);
}

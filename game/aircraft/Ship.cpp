/*
 * Each frame the ship refreshes its aim point, turns it into a stick through AISteering, then
 * moves forward and yaws. Start looks up the target's collider once, and Update relies on that
 * result.
 */
#include "game/aircraft/Ship.h"

#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "game/aircraft/AISteering.h"

namespace Game::Control {

void Ship::Start() {
    Engine::GameObject* t = target.Get();
    targetColl.Reset(t != nullptr ? t->GetComponent<Engine::Collider>() : nullptr);
    targetHasColl = targetColl != nullptr;
}

void Ship::Update() {
    Engine::GameObject* t = target.Get();
    float dt = Engine::Time::deltaTime();
    Engine::Transform* self = transform();
    if (t != nullptr) {
        Engine::Vector3 at = self->position();
        // Aiming at the collider's nearest point brings the ship to a wide target's near side
        // instead of its origin.
        targetPosition = targetHasColl && targetColl ? targetColl->ClosestPoint(at) : t->transform()->position();
    }
    // Without a target the stick is zero, so the ship holds its heading but keeps moving.
    Engine::Vector2 stick =
        t != nullptr ? AISteering::Stick(targetPosition, self->position(), self->forward()) : Engine::Vector2{};
    self->SetPosition(self->position() + self->forward() * (speed * dt));
    self->Rotate(Engine::Vector3::Up(), stick.x * rotationSpeed * dt, Engine::Space::Self);
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::Ship, "Game.Control.Ship", Engine::Component) {
    using A = Game::Control::Ship;
    t.Field("target", &A::target);
    t.Field("speed", &A::speed);
    t.Field("rotationSpeed", &A::rotationSpeed);
}

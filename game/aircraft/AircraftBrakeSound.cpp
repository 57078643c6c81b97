/*
 * Plays a one-shot squeal when a full brake press meets enough speed and ground contact. Brake()
 * arms it by clearing consumed, and the next Update() either plays it or drops it.
 */
#include "game/aircraft/AircraftBrakeSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace Game::Control {

void AircraftBrakeSound::Start() {
    if (!rb) rb.Reset(GetComponentInParent<Engine::Rigidbody>());
}

void AircraftBrakeSound::Brake(float brakeInput) {
    // The comparison is exact, so a partial input such as 0.99 does not arm the squeal.
    if (brakeInput == 1) consumed = false;
}

void AircraftBrakeSound::Update() {
    Engine::Rigidbody* body = rb.Get();
    float speed = body != nullptr ? body->velocity().Magnitude() : 0.0f;
    // An empty wheel list starts out false and stays silent; a null entry counts as off the
    // ground.
    bool allGrounded = !wheels.empty();
    for (const auto& w : wheels)
        if (w == nullptr || !w->isGrounded()) allGrounded = false;
    Engine::AudioSource* s = wheelBrakeSound.Get();
    if (speed >= minVelocityForBrakeSound && !consumed && allGrounded && s != nullptr && s->clip() != nullptr)
        s->PlayOneShot(s->clip());
    // Disarmed even when nothing played, so a press made in the air does not squeal later at
    // touchdown.
    consumed = true;
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftBrakeSound, "Game.Control.AircraftBrakeSound", Engine::Component) {
    using A = Game::Control::AircraftBrakeSound;
    t.Field("wheelBrakeSound", &A::wheelBrakeSound);
    t.Field("wheels", &A::wheels);
    t.Field("minVelocityForBrakeSound", &A::minVelocityForBrakeSound);
    t.Field("consumed", &A::consumed);
    t.Field("rb", &A::rb);
    t.Operation("Brake", &A::Brake);
}

/*
 * Trigger callbacks and DropWater only set flags and the stream's rate; Update moves the water,
 * filling first and draining second. Both can run in the same frame.
 */
#include "game/aircraft/WaterBomber.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Control {

void WaterBomber::OnTriggerEnter(Engine::Collider* other) {
    if (other != nullptr && other->gameObject()->CompareTag(waterTag)) isReceiving = true;
}

void WaterBomber::OnTriggerExit(Engine::Collider* other) {
    if (other != nullptr && other->gameObject()->CompareTag(waterTag)) isReceiving = false;
}

void WaterBomber::Update() {
    float dt = Engine::Time::deltaTime();
    if (isReceiving) {
        Engine::Rigidbody* body = rb.Get();
        float speed = body != nullptr ? body->velocity().Magnitude() : 0.0f;
        // Filling follows distance covered, not time: 50 m/s for one second adds 10, and standing
        // still adds nothing. The clamp also lifts a slightly negative tank back to 0.
        waterAmount = Engine::Mathf::Clamp(waterAmount + speed * dt * FillPerMetre, 0.0f, Capacity);
    }
    if (isDropping) {
        if (waterAmount <= 0) DropWater(false);
        // Also in the frame that stops: the tank ends slightly below empty.
        waterAmount -= DrainPerSecond * dt;
    }
}

void WaterBomber::DropWater(bool drop) {
    // A tank left below zero refuses a new drop until filling brings it back. At exactly 0 the
    // drop starts, and the next Update stops it.
    isDropping = drop && waterAmount >= 0;
    if (Engine::ParticleSystem* stream = water.Get()) stream->emission.rateOverTime = isDropping ? StreamRate : 0.0f;
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::WaterBomber, "Game.Control.WaterBomber", Engine::Component) {
    using A = Game::Control::WaterBomber;
    t.Field("rb", &A::rb);
    t.Field("water", &A::water);
    t.Field("waterAmount", &A::waterAmount);
    t.Operation("DropWater", &A::DropWater);
}

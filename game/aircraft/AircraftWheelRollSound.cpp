/*
 * Turns wheel contact and body speed into one factor from 0 to 1 each frame, which sets the roll
 * volume and, on water, scales the spray. Start has to run first: it stores the authored emission
 * rates and zeroes the live ones. SetSpray multiplies the stored rates, so repeated scaling
 * doesn't compound.
 */
#include "game/aircraft/AircraftWheelRollSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"

namespace Game::Control {

void AircraftWheelRollSound::Start() {
    if (!rb) rb.Reset(GetComponentInParent<Engine::Rigidbody>());
    defaultEmissions.clear();
    for (const auto& p : waters) {
        // A null emitter still gets an entry, which keeps the indices of defaultEmissions and
        // waters in step.
        defaultEmissions.push_back(p ? p->emission.rateOverTime : 0.0f);
        if (p) p->emission.rateOverTime = 0;
    }
}

// Only wheels[1] is asked, whatever the other wheels touch. With fewer than two wheels the answer
// is false.
bool AircraftWheelRollSound::SecondWheelOnWater() const {
    if (wheels.size() < 2 || wheels[1] == nullptr) return false;
    Engine::WheelHit hit;
    if (!wheels[1]->GetGroundHit(hit) || hit.collider == nullptr) return false;
    return hit.collider->gameObject()->CompareTag(waterTag);
}

void AircraftWheelRollSound::SetSpray(float factor) {
    for (size_t i = 0; i < waters.size(); ++i) {
        Engine::ParticleSystem* p = waters[i].Get();
        if (p == nullptr) continue;
        float rate = i < defaultEmissions.size() ? defaultEmissions[i] : 0.0f;
        p->emission.rateOverTime = rate * factor;
    }
}

void AircraftWheelRollSound::Update() {
    bool anyGrounded = false;
    for (const auto& w : wheels)
        if (w != nullptr && w->isGrounded()) anyGrounded = true;
    Engine::AudioSource* sound = wheelRollSound.Get();
    // With no wheel down the sound is muted rather than stopped, so touchdown only has to raise
    // the volume.
    if (!anyGrounded) {
        SetSpray(0);
        if (sound != nullptr) sound->volume = 0;
        return;
    }
    bool onWater = SecondWheelOnWater();
    if (sound != nullptr && !sound->isPlaying()) sound->Play();
    Engine::Rigidbody* body = rb.Get();
    float speed = body != nullptr ? body->velocity().Magnitude() : 0.0f;
    // At the default limit of 7, a speed of 3.5 gives 0.5 and anything from 7 up gives 1. A limit
    // of zero or less gives silence instead of a division by zero.
    float volume = maxSpeedVolume > 0 ? Engine::Mathf::Clamp01(speed / maxSpeedVolume) : 0.0f;
    if (sound != nullptr) sound->volume = volume;
    for (const auto& p : waters)
        if (p != nullptr && !p->isPlaying()) p->Play();
    SetSpray(onWater ? volume : 0.0f);
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftWheelRollSound, "Game.Control.AircraftWheelRollSound", Engine::Component) {
    using A = Game::Control::AircraftWheelRollSound;
    t.Field("wheelRollSound", &A::wheelRollSound);
    t.Field("wheels", &A::wheels);
    t.Field("maxSpeedVolume", &A::maxSpeedVolume);
    t.Field("waters", &A::waters);
    t.Field("rb", &A::rb);
}

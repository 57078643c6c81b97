/*
 * Watches an aircraft's motion and contacts, and destroys it once a limit is crossed.
 * FixedUpdate() judges the change in velocity between physics steps, the speed in flight and the
 * attitude, while OnCollisionEnter() judges the layers of the touching parts. Both end in
 * Explode(), which frees the effects from the aircraft before destroying it. The object last
 * touched is remembered between the two, so that a crash found by FixedUpdate() can take a second
 * aircraft along.
 */
#include "game/aircraft/AircraftExplosion.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/aircraft/AircraftPhysics.h"

namespace Game::Control {

using State = Foundation::AircraftPhysics::AircraftState;

void AircraftExplosion::Start() {
    if (!physics) physics.Reset(GetComponent<Foundation::AircraftPhysics>());
    if (!rb) rb.Reset(GetComponent<Engine::Rigidbody>());
    ReportAuthoring();
}

void AircraftExplosion::ReportAuthoring() {
    std::string where = gameObject()->GetName() + ": AircraftExplosion ";
    // Explode() detaches and destroys the sound's object, so it skips a sound placed on the
    // aircraft itself; hence the second warning.
    if (!explosionSFX) Engine::Log::Warning(where + "has no explosionSFX", this);
    else if (explosionSFX->gameObject() == gameObject())
        Engine::Log::Warning(where + "needs explosionSFX on a child object of its own", this);
    if (explosionVFX.empty()) Engine::Log::Warning(where + "has no explosionVFX", this);
    // The negated test also catches NaN. With a force of zero, any change of velocity would be
    // fatal in FixedUpdate().
    if (!(destructionForce > 0)) Engine::Log::Warning(where + "has no destructionForce above zero", this);
}

bool AircraftExplosion::IsFatalContact(int ownLayer, int otherLayer) {
    // The two fatal layers do not overlap: a part on FatalLayer survives water, and one on
    // FatalOnWaterLayer survives everything else.
    return otherLayer == WaterLayer ? ownLayer == FatalOnWaterLayer : ownLayer == FatalLayer;
}

void AircraftExplosion::FixedUpdate() {
    Engine::Rigidbody* body = rb.Get();
    if (_exploded || body == nullptr) return;
    Engine::Vector3 v = body->velocity();
    // A spawn already moving has no previous step to compare with.
    if (!measured) {
        measured = true;
        // Despite its name, deltaForce holds the velocity of the previous step.
        deltaForce = v;
        return;
    }
    Foundation::AircraftPhysics* model = physics.Get();
    bool flying = model != nullptr && model->aircraftState == State::Flying;
    float dt = Engine::Time::fixedDeltaTime();
    // This is an acceleration: stopping from 10 m/s within a 0.02 s step gives 500. A step of zero
    // length gives 0 instead of a division by zero.
    float a = dt > 0 ? (v - deltaForce).Magnitude() / dt : 0.0f;
    // In flight a third is enough: a destructionForce of 300 means a limit of 100.
    float limit = flying ? destructionForce / 3 : destructionForce;
    if (a > limit) ExplodeWithOther();
    else if (flying && v.Magnitude() < MinFlyingSpeed) ExplodeWithOther();
    // An angle of 0 means fully inverted, so this fires once the aircraft is tilted more than 160
    // degrees from upright, flying or not.
    if (!_exploded && Engine::Vector3::Angle(transform()->up(), Engine::Vector3::Down()) < UpsideDownAngle)
        Explode();
    deltaForce = v;
}

void AircraftExplosion::ExplodeWithOther() {
    Engine::GameObject* other = lastCollidedObject.Get();
    Explode();
    // Calls the other aircraft's Explode() directly, not its ExplodeWithOther(), so the chain ends
    // with this pair.
    if (other != nullptr)
        if (auto* otherExplosion = other->GetComponentInParent<AircraftExplosion>()) otherExplosion->Explode();
}

void AircraftExplosion::OnCollisionEnter(const Engine::Collision& collision) {
    if (_exploded) return;
    // Stored before the fatal test and kept while the contact lasts, so a later FixedUpdate() that
    // measures the impact can find the partner.
    lastCollidedObject.Reset(collision.gameObject());
    if (collision.contactCount() > 0) {
        // Only the first contact point is tested; further ones in the same collision do not count.
        const Engine::ContactPoint& first = collision.GetContact(0);
        Engine::Collider* own = first.thisCollider.Get();
        Engine::GameObject* other = collision.gameObject();
        if (own != nullptr && other != nullptr && IsFatalContact(own->gameObject()->layer(), other->layer())) {
            Engine::Collider* otherCollider = collision.collider();
            Engine::Log::Info("Exploded by: " + (otherCollider != nullptr ? otherCollider->ToString() : other->GetName()),
                              this);
            Explode();
            return;
        }
    }
    // A sound still in its first half is left to play, so quick bumps do not keep restarting it. A
    // 2 s clip can restart once it is past 1 s.
    if (Engine::AudioSource* s = collisionSound.Get())
        if (!s->isPlaying() || s->time() > s->clipLength() / 2) s->Play();
}

void AircraftExplosion::OnCollisionExit(const Engine::Collision& collision) {
    // The end of an older contact must not clear a newer one.
    if (lastCollidedObject == collision.gameObject()) lastCollidedObject.Reset();
}

void AircraftExplosion::Explode() {
    if (_exploded) return;
    // Set before the effects and the event, so a listener that calls Explode() again returns at
    // once.
    _exploded = true;
    if (Engine::AudioSource* sfx = explosionSFX.Get()) {
        Engine::GameObject* sound = sfx->gameObject();
        if (sound != gameObject()) {
            // Detached first, because a child would be destroyed together with the aircraft and
            // cut off. The sound's object then lives for the length of its clip.
            sound->transform()->SetParent(nullptr, true);
            sfx->Play();
            Engine::Object::Destroy(sound, sfx->clipLength());
        }
    }
    for (const auto& effect : explosionVFX) {
        Engine::ParticleSystem* p = effect.Get();
        // An effect on the aircraft's own object cannot be detached from it, so it is skipped.
        if (p == nullptr || p->gameObject() == gameObject()) continue;
        p->transform()->SetParent(nullptr, true);
        p->Play();
        Engine::Object::Destroy(p->gameObject(), 5);
    }
    // Raised before the destruction is requested, so listeners can still reach the aircraft.
    OnAircraftExplosion.Raise();
    Engine::Object::Destroy(gameObject());
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftExplosion, "Game.Control.AircraftExplosion", Engine::Component) {
    using A = Game::Control::AircraftExplosion;
    // The physics and rb refs are not registered; Start() looks them up on the same object.
    t.Field("explosionSFX", &A::explosionSFX);
    t.Field("destructionForce", &A::destructionForce);
    t.Field("collisionSound", &A::collisionSound);
    t.Field("explosionVFX", &A::explosionVFX);
    t.Operation("Explode", &A::Explode);
}

/*
 * Steers a rigidbody toward a moving target at constant speed. Each physics step sets the velocity
 * along the nose, builds an aim point from the target's centre of mass, a lead and a sideways
 * sway, and turns the body by a limited angle toward it. A collision or the timer set in Start
 * ends the flight through SpawnEffect, whose copy has its own lifetime.
 */
#include "game/missions/Missile.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "game/aircraft/AircraftExplosion.h"

namespace Game::Systems::Missions {

void Missile::Start() {
    // A missile that hits nothing still ends after lifeTime seconds, 15 by default.
    Invoke("SelfExplode", lifeTime, [this] { SelfExplode(); });
}

float Missile::Prediction(float distance, float minDistance, float maxDistance) {
    if (maxDistance == minDistance) return 0;
    // With limits 5 and 100, a distance of 52.5 gives 47.5 / 95 = 0.5.
    return Engine::Mathf::Clamp01((distance - minDistance) / (maxDistance - minDistance));
}

void Missile::FixedUpdate() {
    Engine::Rigidbody* body = _rb.Get();
    if (body == nullptr) return;
    Engine::Transform* self = transform();
    // Set before the target check, so a missile without a target flies straight on.
    body->SetVelocity(self->forward() * _speed);
    Engine::Rigidbody* target = _target.Get();
    if (target == nullptr) return;

    Engine::Vector3 aim = target->worldCenterOfMass();
    float p = Prediction(Engine::Vector3::Distance(self->position(), aim), _minDistancePredict, _maxDistancePredict);
    // The lead is a distance along the target's nose, independent of its speed: p = 0.5 and the
    // default 5 put it 2.5 units ahead.
    _standardPrediction = aim + target->transform()->forward() * (p * _maxTimePrediction);
    // The sway runs along the missile's own right axis and shrinks with p: up to 25 units to each
    // side at p = 0.5, none within the near limit, where the missile heads for the centre of mass
    // itself.
    _deviatedPrediction = _standardPrediction + self->right() * (std::cos(Engine::Time::time() * _deviationSpeed) *
                                                                 _deviationAmount * p);
    Engine::Vector3 heading = _deviatedPrediction - self->position();
    // A zero heading gives no direction to look along.
    if (heading.SqrMagnitude() <= 0) return;
    Engine::Quaternion wanted = Engine::Quaternion::LookRotation(heading);
    body->MoveRotation(
        Engine::Quaternion::RotateTowards(body->rotation(), wanted, _rotateSpeed * Engine::Time::fixedDeltaTime()));
}

void Missile::OnCollisionEnter(const Engine::Collision& collision) {
    // The collider hit may sit on any child of the aircraft.
    Engine::Collider* other = collision.collider();
    if (other != nullptr)
        if (auto* explosion = other->gameObject()->GetComponentInParent<Game::Control::AircraftExplosion>())
            explosion->Explode();
    Explode(collision);
}

void Missile::Explode(const Engine::Collision& collision) {
    // Without a contact point the effect appears at the missile's own position.
    SpawnEffect(collision.contactCount() > 0 ? collision.GetContact(0).point : transform()->position());
    Engine::Object::Destroy(gameObject());
}

void Missile::SelfExplode() {
    SpawnEffect(transform()->position());
    Engine::Object::Destroy(gameObject());
}

void Missile::EnableCollider() {
    if (auto* collider = GetComponent<Engine::Collider>()) collider->SetEnabled(true);
}

void Missile::SpawnEffect(const Engine::Vector3& at) {
    Engine::GameObject* effect = _explosionEffect.Get();
    if (effect == nullptr) return;
    Engine::GameObject* copy = Engine::Runtime::Get().Instantiate(effect, at, Engine::Quaternion::Identity());
    if (auto* particles = copy->GetComponentInChildren<Engine::ParticleSystem>()) particles->Play();
    if (auto* sound = copy->GetComponentInChildren<Engine::AudioSource>()) sound->Play();
    // Engine-owned: the copy goes after its time even though this missile is gone by then.
    Engine::Object::Destroy(copy, EffectSeconds);
}

}  // namespace Game::Systems::Missions

using Game::Systems::Missions::Missile;
// The two prediction points are left out, since FixedUpdate recomputes them while it has a target.
AERO_TYPE(Game::Systems::Missions::Missile, "Game.Systems.Missions.Missile", Engine::Component) {
    t.Field("_rb", &Missile::_rb);
    t.Field("_target", &Missile::_target);
    t.Field("_explosionEffect", &Missile::_explosionEffect);
    t.Field("_speed", &Missile::_speed);
    t.Field("_rotateSpeed", &Missile::_rotateSpeed);
    t.Field("lifeTime", &Missile::lifeTime);
    t.Field("_maxDistancePredict", &Missile::_maxDistancePredict);
    t.Field("_minDistancePredict", &Missile::_minDistancePredict);
    t.Field("_maxTimePrediction", &Missile::_maxTimePrediction);
    t.Field("_deviationAmount", &Missile::_deviationAmount);
    t.Field("_deviationSpeed", &Missile::_deviationSpeed);
    t.Operation("SelfExplode", &Missile::SelfExplode);
    t.Operation("EnableCollider", &Missile::EnableCollider);
}

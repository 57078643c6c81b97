#pragma once
// A homing missile: flies at a fixed speed, leads its target the farther away it is, weaves while it
// leads, and explodes on contact or when its life runs out.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Systems::Missions {

class Missile : public Engine::Component {
public:
    // How long an explosion effect stays after the missile is gone.
    static constexpr float EffectSeconds = 5;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;

    void SetTarget(Engine::Rigidbody* target) { _target = target; }
    void Explode(const Engine::Collision& collision);
    void SelfExplode();
    // For the launch animation: the collider stays off until the missile is clear of the aircraft.
    void EnableCollider();
    // 0 within the near limit, 1 beyond the far one; 0 when the two are equal.
    static float Prediction(float distance, float minDistance, float maxDistance);

    Engine::Ref<Engine::Rigidbody> _rb;
    Engine::Ref<Engine::Rigidbody> _target;
    Engine::Ref<Engine::GameObject> _explosionEffect;
    float _speed = 15;
    float _rotateSpeed = 95;
    float lifeTime = 15;
    float _maxDistancePredict = 100;
    float _minDistancePredict = 5;
    float _maxTimePrediction = 5;
    float _deviationAmount = 50;
    float _deviationSpeed = 2;
    Engine::Vector3 _standardPrediction;
    Engine::Vector3 _deviatedPrediction;

private:
    void SpawnEffect(const Engine::Vector3& at);
};

}  // namespace Game::Systems::Missions

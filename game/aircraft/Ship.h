#pragma once
// A boat sailing toward its target: forward at a steady speed, turning with the steering stick's yaw.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Collider;
}

namespace Game::Control {

class Ship : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    Engine::Ref<Engine::GameObject> target;
    float speed = 40;
    // Degrees per second at full stick.
    float rotationSpeed = 20;
    Engine::Ref<Engine::Collider> targetColl;
    bool targetHasColl = false;
    Engine::Vector3 targetPosition;
};

}  // namespace Game::Control

#pragma once
// Flies an aircraft without the player: thrust and a stick toward a target, and speed limits scaled by where
// the player is during a race.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {
class Collider;
}
namespace Foundation {
class AircraftPhysics;
}

namespace Game::Control {

class AircraftAnimController;
class AircraftLightManager;

class AircraftAI : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // A race: the player's aircraft and its speed limits become the reference.
    void SetPlayer(Engine::GameObject* playerObject);
    void OpenGears();
    void ColapseGears();
    void DestroySelf();
    // The rubber band's factor for a player at local forward distance z.
    float RubberBandFactor(float z) const;

    Engine::Ref<AircraftAnimController> aircraftAnimController;
    bool isAI = true;
    Engine::Ref<Engine::GameObject> target;
    bool rubberBanding = false;
    Engine::Ref<Engine::GameObject> player;
    float maxPalyerDistance = 100;
    Engine::Curve multiplier;
    Engine::Vector2 yoke;
    float thrust = 1;
    Engine::Ref<AircraftLightManager> aircraftLightManager;
    float critVel = 0;
    float maxVel = 0;
    float minVel = 0;
    Engine::Ref<Foundation::AircraftPhysics> physics;
    Engine::Ref<Engine::Collider> targetColl;
    bool targetHasColl = false;
    Engine::Vector3 targetPosition;

private:
    void FindTargetCollider();
    void RubberBand();

    bool reportedNoTarget = false;
};

}  // namespace Game::Control

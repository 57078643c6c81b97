#pragma once
// A moving target that runs along a path ahead of an AI aircraft: fastest while the AI is level with it, slow
// while the AI lags or leads.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {
class Collider;
}

namespace Game::Control {

class SplinePath;

class AIPathFollower : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // Speed for the AI at local up distance y from the follower.
    float SpeedFor(float y) const;

    Engine::Ref<SplinePath> spline;
    Engine::Ref<Engine::GameObject> AI;
    float minSpeed = 5;
    float maxSpeed = 250;
    float maxDistance = 100;
    bool loop = false;
    float percentage = 0;
    Engine::Ref<Engine::Collider> coll;
    bool hasColl = false;
    float lenght = 0;
    float speed = 0;

private:
    void Report(const char* what);

    bool reportedSpline = false;
    bool reportedAI = false;
};

}  // namespace Game::Control

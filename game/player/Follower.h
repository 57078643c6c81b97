#pragma once
// Keeps an object at its target's position on the axes that are not locked, optionally held to colliders.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"

namespace Foundation {

class Follower : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    void SetTarget(Engine::GameObject* object) { target = object; }

    Engine::Ref<Engine::GameObject> target;
    // Looked up when there is no target.
    std::string tag;
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;
    // What a locked axis keeps; missions move the sea by writing it.
    Engine::Vector3 initPos;
    std::vector<Engine::Ref<Engine::Collider>> targetColliders;
    // Clamp into each collider's box in turn rather than take the nearest point of their volumes.
    bool onSurface = false;

private:
    bool FindTarget();
    void HoldToColliders(const Engine::Vector3& desired);
    bool noTargetReported = false;
    bool missingColliderReported = false;
};

}  // namespace Foundation

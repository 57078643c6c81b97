#pragma once
// Lays an aircraft's shadow object on the ground below it, further ahead the higher it flies.
#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Foundation {

class ShadowDecal : public Engine::Component {
public:
    static constexpr float RayStartHeight = 1;
    static constexpr float RayLength = 100;
    static constexpr float Lift = 0.06f;

    struct Pose {
        Engine::Vector3 position;
        Engine::Quaternion rotation = Engine::Quaternion::Identity();
    };
    // Where the shadow lies for a ground hit `distance` below the ray's start; out of sight without a hit.
    static Pose Place(bool hit, const Engine::Vector3& point, const Engine::Vector3& normal, float distance,
                      const Engine::Vector3& aircraftForward, float yaw);

    void Awake() override;
    void Update() override;

    Engine::Ref<Engine::Transform> shadowTransform;
    Engine::Ref<Engine::Transform> airplaneTransform;
    Engine::Ref<Engine::Transform> OmbreOrigin;
    Engine::LayerMask vehicleMask;

private:
    bool missingReported = false;
};

}  // namespace Foundation

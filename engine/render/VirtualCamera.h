#pragma once
// A camera rig that drives the main camera's pose while it is the highest-priority live one.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace Engine {

class RenderSystem;

class VirtualCamera : public Component {
public:
    ~VirtualCamera() override;
    bool IsBehaviour() const override { return false; }

    int priority = 10;
    // The camera sits this far behind the rig along its forward axis (an orbit); 0 sits on the rig.
    float followDistance = 0;
    // When set, the camera turns to face it.
    Ref<Transform> lookAt;
    // 0 keeps the camera's own field of view.
    float fieldOfView = 0;
    // Seconds the camera takes to turn most of the way (63%) after the rig; 0 turns with it at once. The orbit
    // turns with the camera, so a chase camera swings round behind a turning target instead of snapping.
    float damping = 0;

    // The pose the main camera takes from this rig.
    Vector3 CameraPosition() const;
    Quaternion CameraRotation() const;
    // Turns the lagging orientation one frame of `dt` seconds toward the rig's; `snap` starts it at the rig's
    // (a rig that has just taken the camera over).
    void Follow(float dt, bool snap);
    // Orders live rigs of equal priority: the latest enabled wins.
    int64_t activation() const { return activationSequence; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The orientation the orbit and the view use: the lagging one once following, else the rig's.
    Quaternion Orientation() const;

    RenderSystem* system = nullptr;
    int64_t activationSequence = 0;
    Quaternion followed = Quaternion::Identity();
    bool following = false;
};

}  // namespace Engine

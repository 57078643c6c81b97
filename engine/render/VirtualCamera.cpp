/*
 * Works out the pose a camera takes from a rig: an orientation that may lag behind the rig, a
 * position set back along it, and an optional turn toward a target. Follow advances the lag, and
 * the pose getters only read it.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_TYPE(Engine::VirtualCamera, "Engine.VirtualCamera", Engine::Component) {
    t.Field("priority", &VirtualCamera::priority);
    t.Field("followDistance", &VirtualCamera::followDistance);
    t.Field("lookAt", &VirtualCamera::lookAt);
    t.Field("fieldOfView", &VirtualCamera::fieldOfView);
    t.Field("damping", &VirtualCamera::damping);
}

VirtualCamera::~VirtualCamera() {
    if (system != nullptr) system->Remove(this);
}

Quaternion VirtualCamera::Orientation() const { return following && damping > 0 ? followed : transform()->rotation(); }

// With damping 0.5 and dt 0.5 the turn covers 1 - e^-1, about 63% of the gap. A dt of zero leaves
// the lag as it is.
void VirtualCamera::Follow(float dt, bool snap) {
    Quaternion target = transform()->rotation();
    if (snap || !following || damping <= 0) {
        followed = target;
    } else if (dt > 0) {
        // Frame-rate independent: the same lag whatever the frame time.
        followed = Quaternion::Slerp(followed, target, 1 - std::exp(-dt / damping));
    }
    following = true;
}

Vector3 VirtualCamera::CameraPosition() const {
    return transform()->position() - Orientation() * Vector3::Forward() * followDistance;
}

Quaternion VirtualCamera::CameraRotation() const {
    if (Transform* target = lookAt.Get()) {
        Vector3 towards = target->position() - CameraPosition();
        // A target almost at the camera gives no usable direction, so the rig's orientation is
        // used.
        if (towards.SqrMagnitude() > 1e-10f) return Quaternion::LookRotation(towards, Vector3::Up());
    }
    return Orientation();
}

void VirtualCamera::OnEnable() {
    system = RenderSystem::Current();
    if (system == nullptr) return;
    activationSequence = system->runtime().NextSequence();
    system->Add(this);
}

void VirtualCamera::OnDisable() {
    // After a re-enable, Follow starts from the rig's current rotation, not a stale one.
    following = false;
    if (system != nullptr) system->Remove(this);
}

void VirtualCamera::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine

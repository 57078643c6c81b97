#include "engine/render/VirtualCamera.h"

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_TYPE(Engine::VirtualCamera, "Engine.VirtualCamera", Engine::Component) {
    t.Field("priority", &VirtualCamera::priority);
    t.Field("followDistance", &VirtualCamera::followDistance);
    t.Field("lookAt", &VirtualCamera::lookAt);
    t.Field("fieldOfView", &VirtualCamera::fieldOfView);
}

VirtualCamera::~VirtualCamera() {
    if (system != nullptr) system->Remove(this);
}

Vector3 VirtualCamera::CameraPosition() const {
    Transform* rig = transform();
    return rig->position() - rig->forward() * followDistance;
}

Quaternion VirtualCamera::CameraRotation() const {
    if (Transform* target = lookAt.Get()) {
        Vector3 towards = target->position() - CameraPosition();
        if (towards.SqrMagnitude() > 1e-10f) return Quaternion::LookRotation(towards, Vector3::Up());
    }
    return transform()->rotation();
}

void VirtualCamera::OnEnable() {
    system = RenderSystem::Current();
    if (system == nullptr) return;
    activationSequence = system->runtime().NextSequence();
    system->Add(this);
}

void VirtualCamera::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void VirtualCamera::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine

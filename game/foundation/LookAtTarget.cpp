#include "game/foundation/LookAtTarget.h"

#include "engine/core/TypeRegistration.h"
#include "engine/render/Camera.h"

namespace Foundation {

void LookAtTarget::Start() { AcquireCamera(); }

void LookAtTarget::Update() {
    // The camera may be replaced by a scene load; look for the current one then.
    if (cam.Get() == nullptr) AcquireCamera();
    if (Engine::Transform* target = cam.Get()) transform()->LookAt(target->position());
}

void LookAtTarget::AcquireCamera() {
    Engine::Camera* main = Engine::Camera::main();
    cam = main != nullptr ? main->transform() : nullptr;
}

}  // namespace Foundation

AERO_TYPE(Foundation::LookAtTarget, "Foundation.LookAtTarget", Engine::Component) {
    t.Field("cam", &Foundation::LookAtTarget::cam);
}

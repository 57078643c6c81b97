#pragma once
// Keeps its object facing the main camera.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Foundation {

class LookAtTarget : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    Engine::Ref<Engine::Transform> cam;

private:
    void AcquireCamera();
};

}  // namespace Foundation

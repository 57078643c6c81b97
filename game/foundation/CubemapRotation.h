#pragma once
// Turns the cubemap of its renderer's shared material by Euler angles in degrees.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Foundation {

class CubemapRotation : public Engine::Component {
public:
    static constexpr const char* Property = "_CubeRot";

    void OnEnable() override;

    Engine::Vector3 rotation;
};

}  // namespace Foundation

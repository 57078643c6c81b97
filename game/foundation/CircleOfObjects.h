#pragma once
// One streaming cell: a circle on the ground plane and the scene objects registered into it.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Foundation {

struct CircleOfObjects {
    static constexpr int Inactive = -1;
    static constexpr int Active = 1;

    Engine::Vector3 center;  // y is always 0
    std::vector<Engine::Ref<Engine::GameObject>> objects;
    int isActive = Inactive;
};

}  // namespace Foundation

#pragma once
// Surface friction and bounciness shared by colliders, and how two surfaces' values combine.
#include "engine/core/Asset.h"

namespace Engine {

// Ordered by precedence: when two surfaces differ, the larger mode wins.
enum class PhysicMaterialCombine { Average = 0, Minimum = 2, Multiply = 1, Maximum = 3 };

class PhysicMaterial : public Asset {
public:
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // A copy that shares nothing with this asset.
    void CopyValuesFrom(const PhysicMaterial& other);

    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

}  // namespace Engine

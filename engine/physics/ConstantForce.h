#pragma once
// Pushes its object's body with the same world and relative force and torque every fixed step.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Engine {

class ConstantForce : public Component {
public:
    Vector3 force;
    Vector3 relativeForce;
    Vector3 torque;
    Vector3 relativeTorque;

    void FixedUpdate() override;
};

}  // namespace Engine

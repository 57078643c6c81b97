#pragma once
// Spring and damper of a suspension, with its rest point along the travel.
namespace Engine {

struct JointSpring {
    float spring = 35000.0f;  // N/m
    float damper = 4500.0f;   // N·s/m
    // 0 fully extended, 1 fully compressed: where the loaded suspension comes to rest.
    float targetPosition = 0.5f;
};

}  // namespace Engine

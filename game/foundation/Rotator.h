#pragma once
// Spins its object about an axis at 50 degrees per second from a random start angle.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace Foundation {

class Rotator : public Engine::Component {
public:
    static constexpr float DegreesPerSecond = 50;

    void Start() override;
    void Update() override;

    Engine::Vector3 axis;
    float seed = 0;

private:
    // Kept here and written whole: reading the angles back from the rotation stalls near 90 degrees in x.
    Engine::Vector3 euler;
    Engine::Vector3 direction;
};

}  // namespace Foundation

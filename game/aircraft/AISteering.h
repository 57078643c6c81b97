#pragma once
// The stick that turns a nose toward a point: yaw about world up, then pitch, full deflection from 20°.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Control {

class AISteering {
public:
    static constexpr float FullDeflectionAngle = 20;

    // x: positive toward a target on the right; y: positive (nose down) toward a target not above the nose.
    static Engine::Vector2 Stick(const Engine::Vector3& target, const Engine::Vector3& position,
                                 const Engine::Vector3& nose);
};

}  // namespace Game::Control

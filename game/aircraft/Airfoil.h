#pragma once
// One group of control surfaces deflected together by one stick axis.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Control {

class Airfoil {
public:
    // Horizontal turns about the surface's local y, Vertical about its local x.
    enum class Direction { Horizontal = 0, Vertical = 1 };
    // Which stick axis the group follows.
    enum class Input { Horizontal = 0, Vertical = 1 };

    void CaptureDefaultRotation();
    void SetAngle(Engine::Vector2 value);
    Engine::Vector2 GetYoke() const { return currentYoke; }
    Direction GetDirection() const { return direction; }
    const std::vector<Engine::Ref<Engine::GameObject>>& GetSurfaces() const { return surfaces; }

    std::vector<Engine::Ref<Engine::GameObject>> surfaces;
    float angle = 0;
    Direction direction = Direction::Horizontal;
    Input input = Input::Horizontal;
    bool invert = false;
    Engine::Vector2 currentYoke;
    // Resting local euler angles, captured once.
    std::vector<Engine::Vector3> defaultRots;
};

}  // namespace Game::Control

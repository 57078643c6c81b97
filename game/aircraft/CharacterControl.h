#pragma once
// A keyboard-and-mouse walker for desktop testing: mouse look with a pitch limit, WASD walking, shift to run.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class CharacterController;
class GameObject;
}  // namespace Engine

namespace Foundation::OnScreen {

class CharacterControl : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    float speed = 10;
    float sensitivity = 100;
    // The child object named "Camera".
    Engine::Ref<Engine::GameObject> cam;
    Engine::Ref<Engine::CharacterController> charController;
    // Accumulated pitch, unclamped; the camera shows it clamped to +-70 degrees.
    float xRotation = 0;

private:
    float fallSpeed = 0;
};

}  // namespace Foundation::OnScreen

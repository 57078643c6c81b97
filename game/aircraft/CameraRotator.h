#pragma once
// A free-look camera pivot: drags turn it, limited in pitch, easing back to neutral when idle.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Game::Control {

class CameraRotator : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // One drag step, in pixels.
    void RotateCam(Engine::Vector2 delta);

    // Followed in rotation unless the pivot keeps its own angles.
    Engine::Ref<Engine::GameObject> p;
    float sensivity = 0.2f;
    bool verticalRotation = false;
    // Largest downward pitch.
    float verticalAngleUpper = 40;
    // Largest upward pitch.
    float verticalAngleLower = 30;
    bool autoReset = false;
    float autoResetDelay = 0.5f;
    bool hasInitRot = false;
    // Drag angles and limited angles, degrees in 0..360.
    Engine::Vector3 a;
    Engine::Vector3 b;
    float lastMoved = 0;
};

}  // namespace Game::Control

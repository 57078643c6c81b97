#pragma once
// Dims a lens flare with its distance from the main camera: full at the camera, gone at `distance`.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/LensFlare.h"

namespace Game::Core {

class LensFlareBrightness : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    float distance = 1000;
    Engine::Ref<Engine::Transform> cam;
    float defaultbrightness = 0;
    Engine::Ref<Engine::LensFlare> lensFlare;
    float t = 0;
};

}  // namespace Game::Core

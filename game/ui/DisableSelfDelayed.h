#pragma once
// Hides its own object once it has been shown for more than `time` seconds of game time.
#include "engine/core/Component.h"

namespace Game::UI {

class DisableSelfDelayed : public Engine::Component {
public:
    void OnEnable() override;
    void Update() override;

    float time = 3;
    float lastTime = 0;
};

}  // namespace Game::UI

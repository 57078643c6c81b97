#pragma once
// A strobe: the lens flare lit in two short beats of each cycle of the game clock.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class LensFlare;
}

namespace Game::Control {

class FlashingFlare : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    // 1 at beats 0 and 3 of the cycle, otherwise 0.
    static float Brightness(float clock, int division, float timeMultiplication);

    int division = 7;
    float timeMultiplication = 100;
    Engine::Ref<Engine::LensFlare> flare;
};

}  // namespace Game::Control

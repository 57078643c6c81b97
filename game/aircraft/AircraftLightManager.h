#pragma once
// Head, wing and back lights: each group shown exactly while its flag is on.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game::Control {

class AircraftLightManager : public Engine::Component {
public:
    void SetHeadLights(bool on);
    void SetWingLights(bool on);
    void SetBacklight(bool on);

    std::vector<Engine::Ref<Engine::GameObject>> headLights;
    std::vector<Engine::Ref<Engine::GameObject>> wingLights;
    Engine::Ref<Engine::GameObject> backLight;
    bool isHeadLightOn = false;
    bool isWingLightOn = false;
    bool isBackLightOn = false;
};

}  // namespace Game::Control

#pragma once
// A mission's badge on the world map: its number and the best stars earned in it.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Game::UI {

class MissionUIMarker : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    int missionID = 1;
    std::array<Engine::Ref<Engine::GameObject>, 3> stars;
};

}  // namespace Game::UI

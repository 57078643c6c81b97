#pragma once
// The enter-vehicle button is not offered during missions: it hides itself when shown while one runs.
#include "engine/core/Component.h"

namespace Game::UI {

class DisableInteractVehicleButton : public Engine::Component {
public:
    void OnEnable() override;
};

}  // namespace Game::UI

#pragma once
// The menu hub: main menu, loading screen, pause, options and the audio mixes.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/SceneSingleton.h"

namespace Game::UI {

class MenuInterface : public Foundation::SceneSingleton<MenuInterface> {
public:
    // Help panel for tilt steering.
    Engine::Ref<Engine::GameObject> tiltControlsHelp;
};

}  // namespace Game::UI

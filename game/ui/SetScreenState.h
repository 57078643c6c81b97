#pragma once
// Tags a screen for the back key: while the screen shows, the quit dialog's owner knows which one it is.
#include "engine/core/Component.h"
#include "game/ui/PreCloseScreen.h"

namespace Game::UI {

class SetScreenState : public Engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    PreCloseScreen::ScreenState ScreenState = PreCloseScreen::ScreenState::None;
};

}  // namespace Game::UI

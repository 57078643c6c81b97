#include "game/player/StarCollectedUI.h"

#include "engine/core/TypeRegistration.h"

namespace Game::Core {

void StarCollectedUI::SetText(const std::string& text) {
    if (Engine::Text* label = txt.Get()) label->SetText(text);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::StarCollectedUI, "Game.Core.StarCollectedUI", Engine::Component) {
    t.Field("txt", &Game::Core::StarCollectedUI::txt);
    t.Operation("SetText", &Game::Core::StarCollectedUI::SetText);
}

#include "game/ui/NewAirplanePrompt.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void NewAirplanePrompt::SearchForAvailableAirplane() { ++searchCount; }

void NewAirplanePrompt::Hide() {
    if (Engine::GameObject* root = go.Get()) root->SetActive(false);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::NewAirplanePrompt, "Game.UI.NewAirplanePrompt", Engine::Component) {
    t.Field("go", &Game::UI::NewAirplanePrompt::go);
    t.Operation("SearchForAvailableAirplane", &Game::UI::NewAirplanePrompt::SearchForAvailableAirplane);
    t.Operation("Hide", &Game::UI::NewAirplanePrompt::Hide);
}

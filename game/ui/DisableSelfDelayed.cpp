/*
 * Stamps the game time on enabling and compares it in each update, so every new showing restarts
 * the wait.
 */
#include "game/ui/DisableSelfDelayed.h"

#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void DisableSelfDelayed::OnEnable() { lastTime = Engine::Time::time(); }

void DisableSelfDelayed::Update() {
    // With time at 3, an object shown at 10 hides on the first update past 13.
    if (Engine::Time::time() - lastTime > time) gameObject()->SetActive(false);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::DisableSelfDelayed, "Game.UI.DisableSelfDelayed", Engine::Component) {
    t.Field("time", &Game::UI::DisableSelfDelayed::time);
    t.Field("lastTime", &Game::UI::DisableSelfDelayed::lastTime);
}

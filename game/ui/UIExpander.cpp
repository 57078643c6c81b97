/*
 * Rescales its object every frame from the game clock, provided a RectTransform was found at
 * start.
 */
#include "game/ui/UIExpander.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void UIExpander::Start() { rectTransform = GetComponent<Engine::RectTransform>(); }

void UIExpander::Update() {
    if (!rectTransform) return;
    float pulse = std::min(std::fabs(std::sin(2 * Engine::Time::time())), 1.0f);
    // With scale 1.2, time 0 gives pulse 0 and size 1; time pi/4 gives pulse 1 and size 1.2.
    float s = 1 + (scale - 1) * pulse;
    transform()->SetLocalScale({s, s, s});
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::UIExpander, "Game.UI.UIExpander", Engine::Component) {
    t.Field("scale", &Game::UI::UIExpander::scale);
    t.Field("rectTransform", &Game::UI::UIExpander::rectTransform);
}

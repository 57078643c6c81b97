/*
 * Keeps the sprite of a toggle's target graphic in step with its value, through one method used at
 * start and on each change.
 */
#include "game/ui/ToggleBackgroundSwitcher.h"

#include "engine/core/TypeRegistration.h"
#include "engine/ui/Image.h"

namespace Game::UI {

void ToggleBackgroundSwitcher::Start() {
    toggle = GetComponent<Engine::Toggle>();
    Engine::Toggle* own = toggle.Get();
    if (own == nullptr) return;
    own->onValueChanged.AddListener(this, &ToggleBackgroundSwitcher::Apply);
    // The listener hears only later changes, so the starting value is applied by hand.
    Apply(own->isOn());
}

void ToggleBackgroundSwitcher::Apply(bool value) {
    Engine::Toggle* own = toggle.Get();
    if (own == nullptr) return;
    // A target graphic that is missing or not an Image is left alone.
    if (auto* image = dynamic_cast<Engine::Image*>(own->targetGraphic.Get())) image->sprite = value ? on : off;
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::ToggleBackgroundSwitcher, "Game.UI.ToggleBackgroundSwitcher", Engine::Component) {
    using T = Game::UI::ToggleBackgroundSwitcher;
    t.Field("on", &T::on);
    t.Field("off", &T::off);
    t.Field("toggle", &T::toggle);
}

/*
 * Listens to the toggle on its own object and gives the checkmark image one of two sprite names on
 * each change.
 */
#include "game/ui/ToggleCheckmarkSwitcher.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void ToggleCheckmarkSwitcher::Awake() {
    toggle = GetComponent<Engine::Toggle>();
    // Nothing is applied here, so the first swap waits for the first change.
    if (Engine::Toggle* own = toggle.Get()) own->onValueChanged.AddListener(this, &ToggleCheckmarkSwitcher::ChangeChheckmark);
}

void ToggleCheckmarkSwitcher::ChangeChheckmark(bool value) {
    // Without a checkmark the change is ignored.
    if (Engine::Image* image = checkmark.Get()) image->sprite = value ? on : off;
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::ToggleCheckmarkSwitcher, "Game.UI.ToggleCheckmarkSwitcher", Engine::Component) {
    using T = Game::UI::ToggleCheckmarkSwitcher;
    t.Field("checkmark", &T::checkmark);
    t.Field("on", &T::on);
    t.Field("off", &T::off);
    t.Field("toggle", &T::toggle);
    t.Operation("ChangeChheckmark", &T::ChangeChheckmark);
}

#include "game/ui/ButtonEvents.h"

#include "engine/core/TypeRegistration.h"

namespace Game::UI {

void ButtonEvents::OnPointerDown(Engine::PointerEventData&) {
    pressActive = true;
    OnPointerDownEvent.Raise();
}

void ButtonEvents::OnPointerUp(Engine::PointerEventData&) {
    pressActive = false;
    OnPointerUpEvent.Raise();
}

void ButtonEvents::OnDisable() {
    // A hold must never stay stuck: a widget switched off while pressed lets go once.
    if (!pressActive) return;
    pressActive = false;
    OnPointerUpEvent.Raise();
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::ButtonEvents, "Game.UI.ButtonEvents", Engine::Component) {}

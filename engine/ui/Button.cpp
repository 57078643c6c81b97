/*
 * Turns a left click, or a call from code, into `onClick`; both go through Press, so the active
 * and interactable checks sit in one place.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistration.h"

namespace Engine {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    Press();
}

}  // namespace Engine

AERO_TYPE(Engine::Button, "Engine.Button", Engine::Selectable) {
    t.Field("onClick", &Engine::Button::onClick);
    t.Operation("Press", &Engine::Button::Press);
}

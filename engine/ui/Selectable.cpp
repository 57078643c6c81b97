/*
 * Keeps press and hover flags from pointer events, derives one selection state from them and shows
 * it on a target graphic as a tint or a replacement sprite. The pointer handlers change the flags
 * and then call ApplyVisuals, which asks the canvas groups whether interaction is allowed; the
 * overload that is given the answer skips that lookup. The state is worked out by StateFor when
 * needed and not stored, so a flag changed elsewhere shows at the next ApplyVisuals call.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/TypeRegistration.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Engine {

void Selectable::Awake() {
    // An authored target wins; the graphic on the same object is only the fallback.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyVisuals(); }

void Selectable::OnDisable() {
    // Both flags are cleared so that a press or hover cut short by disabling does not come back on
    // enabling.
    pointerDown = false;
    pointerInside = false;
    ApplyVisuals();
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::For(gameObject()).interactable; }

Selectable::SelectionState Selectable::currentSelectionState() const { return StateFor(IsInteractable()); }

Selectable::SelectionState Selectable::StateFor(bool canInteract) const {
    // The order of the tests is the priority. A press dragged off the widget keeps pointerDown but
    // loses pointerInside, so it falls through to Normal and turns Pressed again on re-entry.
    // Selected is not produced here.
    if (!canInteract) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyVisuals() { ApplyVisuals(CanvasGroup::For(gameObject()).interactable); }

void Selectable::ApplyVisuals(bool groupsInteractable) {
    Graphic* g = targetGraphic.Get();
    if (g == nullptr) return;
    // A component that is not active shows Normal, even when its interactable flag is off.
    SelectionState s = isActiveAndEnabled() ? StateFor(interactable && groupsInteractable) : SelectionState::Normal;
    if (transition == Transition::ColorTint) {
        Colour c = colors.normalColor;
        switch (s) {
            case SelectionState::Normal: c = colors.normalColor; break;
            case SelectionState::Highlighted: c = colors.highlightedColor; break;
            case SelectionState::Pressed: c = colors.pressedColor; break;
            case SelectionState::Selected: c = colors.selectedColor; break;
            case SelectionState::Disabled: c = colors.disabledColor; break;
        }
        g->tint = c * colors.colorMultiplier;
        // Alpha comes from the unmultiplied colour, so the default disabled alpha of 0.5 stays 0.5
        // whatever the multiplier is.
        g->tint.a = c.a;
    } else {
        // The other transitions reset the tint, so a colour left by an earlier ColorTint does not
        // stay.
        g->tint = Colour::White();
    }
    if (auto* image = dynamic_cast<Image*>(g)) {
        std::string swap;
        if (transition == Transition::SpriteSwap) {
            switch (s) {
                case SelectionState::Highlighted: swap = spriteState.highlightedSprite; break;
                case SelectionState::Pressed: swap = spriteState.pressedSprite; break;
                case SelectionState::Selected: swap = spriteState.selectedSprite; break;
                case SelectionState::Disabled: swap = spriteState.disabledSprite; break;
                case SelectionState::Normal: break;
            }
        }
        // Assigned on each pass, so a sprite from an earlier state or transition does not linger.
        image->overrideSprite = swap;
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) pointerDown = true;
    // Set here as well as on enter, because IsPressed needs both flags. It is set even when the
    // press itself is refused.
    pointerInside = true;
    ApplyVisuals();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    // Interactability is not checked, so a press still ends if the widget was made
    // non-interactable while held.
    pointerDown = false;
    ApplyVisuals();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside = true;
    ApplyVisuals();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside = false;
    ApplyVisuals();
}

}  // namespace Engine

AERO_ENUM(Engine::Selectable::Transition, {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}});

AERO_RECORD(Engine::ColorBlock, "Engine.ColorBlock") {
    t.Field("normalColor", &Engine::ColorBlock::normalColor);
    t.Field("highlightedColor", &Engine::ColorBlock::highlightedColor);
    t.Field("pressedColor", &Engine::ColorBlock::pressedColor);
    t.Field("selectedColor", &Engine::ColorBlock::selectedColor);
    t.Field("disabledColor", &Engine::ColorBlock::disabledColor);
    t.Field("colorMultiplier", &Engine::ColorBlock::colorMultiplier);
    t.Field("fadeDuration", &Engine::ColorBlock::fadeDuration);
}

AERO_RECORD(Engine::SpriteState, "Engine.SpriteState") {
    t.Field("highlightedSprite", &Engine::SpriteState::highlightedSprite);
    t.Field("pressedSprite", &Engine::SpriteState::pressedSprite);
    t.Field("selectedSprite", &Engine::SpriteState::selectedSprite);
    t.Field("disabledSprite", &Engine::SpriteState::disabledSprite);
}

namespace {
// Stores the flag only; the look follows at the next ApplyVisuals call.
void SetInteractableOp(Engine::Selectable& s, bool value) { s.SetInteractable(value); }
}  // namespace

AERO_TYPE(Engine::Selectable, "Engine.Selectable", Engine::Component) {
    t.Field("interactable", &Engine::Selectable::interactable);
    t.Field("transition", &Engine::Selectable::transition);
    t.Field("colors", &Engine::Selectable::colors);
    t.Field("spriteState", &Engine::Selectable::spriteState);
    t.Field("targetGraphic", &Engine::Selectable::targetGraphic);
    t.Operation("SetInteractable", &SetInteractableOp);
}

/*
 * Swaps the sprite on the button's target graphic as a pointer goes down and up. The pressActive
 * flag records a press still in progress, so that disabling restores the normal sprite only when
 * needed.
 */
#include "game/ui/ButtonBackgroundSwitcher.h"

#include "engine/core/TypeRegistration.h"
#include "engine/ui/Image.h"

namespace Game::UI {

// The button must sit on the same object; until the reference is set, Show does nothing.
void ButtonBackgroundSwitcher::Start() { button = GetComponent<Engine::Button>(); }

void ButtonBackgroundSwitcher::Show(const std::string& sprite) {
    Engine::Button* own = button.Get();
    if (own == nullptr) return;
    // A target graphic that is not an Image fails the cast and is left unchanged.
    if (auto* image = dynamic_cast<Engine::Image*>(own->targetGraphic.Get())) image->sprite = sprite;
}

void ButtonBackgroundSwitcher::OnPointerDown(Engine::PointerEventData&) {
    pressActive = true;
    Show(clicked);
}

void ButtonBackgroundSwitcher::OnPointerUp(Engine::PointerEventData&) {
    pressActive = false;
    Show(normal);
}

void ButtonBackgroundSwitcher::OnDisable() {
    // Hidden while held: the next showing starts from the normal backing.
    if (!pressActive) return;
    pressActive = false;
    Show(normal);
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::ButtonBackgroundSwitcher, "Game.UI.ButtonBackgroundSwitcher", Engine::Component) {
    using B = Game::UI::ButtonBackgroundSwitcher;
    t.Field("clicked", &B::clicked);
    t.Field("normal", &B::normal);
    t.Field("button", &B::button);
    t.Field("pressActive", &B::pressActive);
}

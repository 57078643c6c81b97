/*
 * Enabling the object starts a coroutine that waits, lowers the alpha step by step and finally
 * disables the object, so activating it is all a caller needs to do. The fade scales colours
 * recorded once rather than the current ones, which lets every showing start from the same look.
 */
#include "game/player/StarCollectedUI.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"

namespace Game::Core {

void StarCollectedUI::OnEnable() {
    // A fade left running would keep lowering the alpha and hide the new showing too early.
    if (s) StopCoroutine(s);
    // Recorded only once, because after a fade the images hold faded colours.
    if (!recorded) {
        recorded = true;
        colors.clear();
        for (const auto& image : images) colors.push_back(image ? image->colour : Engine::Colour::White());
    }
    SetAlpha(1);
    s = StartCoroutine(Fade());
}

void StarCollectedUI::SetText(const std::string& text) {
    if (Engine::Text* label = txt.Get()) label->SetText(text);
}

void StarCollectedUI::SetAlpha(float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    for (size_t i = 0; i < images.size() && i < colors.size(); ++i)
        if (Engine::Image* image = images[i].Get()) {
            Engine::Colour c = colors[i];
            // Scales the recorded alpha: 0.5 at a fade of 0.4 gives 0.2.
            c.a *= a;
            image->colour = c;
        }
    if (Engine::Text* label = txt.Get()) label->colour = Engine::Colour{0, 0, 0, a};
}

Engine::Routine StarCollectedUI::Fade() {
    co_await Engine::WaitForSeconds(duration);
    // A counted loop: stepping a float down by 0.02 could miss the last step at zero.
    for (int k = FadeSteps; k >= 0; --k) {
        SetAlpha(static_cast<float>(k) * FadeStep);
        co_await Engine::WaitForSeconds(FadeStepSeconds);
    }
    gameObject()->SetActive(false);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::StarCollectedUI, "Game.Core.StarCollectedUI", Engine::Component) {
    using S = Game::Core::StarCollectedUI;
    t.Field("txt", &S::txt);
    t.Field("images", &S::images);
    t.Field("duration", &S::duration);
    t.Field("colors", &S::colors);
    t.Operation("SetText", &S::SetText);
}

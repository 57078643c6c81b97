/*
 * Shows the missing-coins notice, holds it at full colour for a while, then fades its texts and
 * icon together and deactivates the object. Activation starts the fade, so SetItemName only has to
 * set the text and activate.
 */
#include "game/ui/NoMoneyUI.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"
#include "game/ui/NumberText.h"

namespace Game::UI {

void NoMoneyUI::Start() { Invoke("Disable", HideAfterStartSeconds, [this] { Disable(); }); }

void NoMoneyUI::OnEnable() {
    // The last fade left the labels almost transparent, so each showing begins by restoring the
    // full alpha.
    SetAlpha(color.a);
    if (s.IsRunning()) StopCoroutine(s);
    s = StartCoroutine(Fade());
}

void NoMoneyUI::SetItemName(const std::string& name, int price) {
    if (texts.size() > 1)
        if (Engine::Text* message = texts[1].Get()) message->SetText(NumberText::N0(price) + " more coins needed to buy " + name);
    gameObject()->SetActive(true);
}

void NoMoneyUI::Disable() { gameObject()->SetActive(false); }

void NoMoneyUI::SetAlpha(float alpha) {
    const Engine::Colour shade = color.WithAlpha(alpha);
    if (Engine::Image* image = icon.Get()) image->colour = shade;
    for (auto& label : texts)
        if (Engine::Text* text = label.Get()) text->colour = shade;
}

Engine::Routine NoMoneyUI::Fade() {
    co_await Engine::WaitForSeconds(duration);
    // Steps of 0.01 from 1 to 0 take about a second, longer when frames outlast a step. Each is
    // scaled by the authored alpha: at 0.5, the halfway step gives 0.25.
    for (float j = 1; j >= 0; j -= FadeStep) {
        SetAlpha(color.a * std::clamp(j, 0.0f, 1.0f));
        co_await Engine::WaitForSeconds(FadeStepSeconds);
    }
    Disable();
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::NoMoneyUI, "Game.UI.NoMoneyUI", Engine::Component) {
    t.Field("texts", &Game::UI::NoMoneyUI::texts);
    t.Field("icon", &Game::UI::NoMoneyUI::icon);
    t.Field("duration", &Game::UI::NoMoneyUI::duration);
    t.Field("color", &Game::UI::NoMoneyUI::color);
    t.Operation("Disable", &Game::UI::NoMoneyUI::Disable);
}

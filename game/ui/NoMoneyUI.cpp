#include "game/ui/NoMoneyUI.h"

#include "engine/core/TypeRegistration.h"
#include "game/ui/NumberText.h"

namespace Game::UI {

void NoMoneyUI::Start() { Invoke("Disable", HideAfterStartSeconds, [this] { Disable(); }); }

void NoMoneyUI::SetItemName(const std::string& name, int price) {
    if (texts.size() > 1)
        if (Engine::Text* message = texts[1].Get()) message->SetText(NumberText::N0(price) + " more coins needed to buy " + name);
    gameObject()->SetActive(true);
}

void NoMoneyUI::Disable() { gameObject()->SetActive(false); }

}  // namespace Game::UI

AERO_TYPE(Game::UI::NoMoneyUI, "Game.UI.NoMoneyUI", Engine::Component) {
    t.Field("texts", &Game::UI::NoMoneyUI::texts);
    t.Operation("Disable", &Game::UI::NoMoneyUI::Disable);
}

/*
 * Keeps a coin label in step with the saved balance. Enabling, starting and the save's change
 * event lead to SetMoneyText, which starts one delayed write and ignores further calls until that
 * is done.
 */
#include "game/ui/MoneyReader.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/SaveData.h"
#include "game/ui/NumberText.h"

namespace Game::UI {

namespace {
// The second refresh after a showing: a balance changed in the frame the label came back still shows.
constexpr float RefreshDelay = 0.008f;
}  // namespace

void MoneyReader::Start() {
    text = GetComponent<Engine::Text>();
    SetMoneyText();
    Foundation::SaveData::instance()->OnMoneyValueChanged.Subscribe(this, &MoneyReader::SetMoneyText);
}

void MoneyReader::OnEnable() {
    SetMoneyText();
    Invoke("SetMoneyText", RefreshDelay, [this] { SetMoneyText(); });
}

// A wait cut short by disabling never reaches the line that clears the flag, and a flag left set
// would block every later refresh.
void MoneyReader::OnDisable() { isInC = false; }

void MoneyReader::SetMoneyText() {
    if (isInC || !isActiveAndEnabled()) return;
    StartCoroutine(UpdateText());
}

Engine::Routine MoneyReader::UpdateText() {
    isInC = true;
    co_await Engine::WaitForFrames{2};
    // The balance is read after the wait, so changes made during those two frames are included.
    if (Engine::Text* label = text.Get()) label->SetText(NumberText::N0(Foundation::SaveData::instance()->money()));
    isInC = false;
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::MoneyReader, "Game.UI.MoneyReader", Engine::Component) {
    t.Field("isInC", &Game::UI::MoneyReader::isInC);
    t.Field("text", &Game::UI::MoneyReader::text);
    t.Operation("SetMoneyText", &Game::UI::MoneyReader::SetMoneyText);
}

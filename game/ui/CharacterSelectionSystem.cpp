/*
 * Runs the pilot showroom from one shared index, characterIndex. Browsing clamps the index, saves
 * it if the character is owned, then refreshes the models, toggle, lock badge and purchase
 * buttons. Switching a toggle on comes back in through CharacterSelectionToggle::Execute, which
 * sets the same index and refreshes again, so the refresh has to be repeatable. Ownership and
 * prices paid go through SaveData, while the widgets are looked up from MenuInterface at each use.
 */
#include "game/ui/CharacterSelectionSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/foundation/SaveData.h"
#include "game/ui/CharacterSelectionToggle.h"
#include "game/ui/InterfaceSFX.h"
#include "game/ui/MenuInterface.h"
#include "game/ui/NoMoneyUI.h"
#include "game/ui/NumberText.h"
#include "game/ui/ShopInterface.h"

namespace Game::UI {
namespace {

using Foundation::SaveData;

const std::vector<Engine::Ref<Engine::Toggle>>& Toggles() {
    // The function returns a reference, so the empty case needs a list that outlives the call.
    // With no menu, Count is then 0 and browsing does nothing.
    static const std::vector<Engine::Ref<Engine::Toggle>> none;
    auto* menu = MenuInterface::FindInstance();
    return menu != nullptr ? menu->characterSelections : none;
}

void SetActive(Engine::GameObject* go, bool active) {
    if (go != nullptr) go->SetActive(active);
}

void ShowButton(const Engine::Ref<Engine::Button>& button, bool shown) {
    if (Engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}

void SetButtonLabel(const Engine::Ref<Engine::Button>& button, const std::string& text) {
    if (Engine::Button* b = button.Get())
        if (auto* label = b->GetComponentInChildren<Engine::Text>(true)) label->SetText(text);
}

}  // namespace

bool CharacterSelectionSystem::IsOwned(int index) {
    const std::vector<int>& owned = SaveData::instance()->unlockedPlayers();
    return index >= 0 && std::find(owned.begin(), owned.end(), index) != owned.end();
}

int CharacterSelectionSystem::Count() const {
    // The shortest list sets the limit, so an index below it is valid in all three: 6 models, 5
    // names and 6 toggles give 5.
    return static_cast<int>(std::min({characters.size(), characterNames.size(), Toggles().size()}));
}

int CharacterSelectionSystem::StoredIndex() const {
    const int stored = SaveData::instance()->player();
    // A saved index outside the showroom falls back to 0 for display only; the save is not
    // rewritten here.
    return stored >= 0 && stored < Count() ? stored : 0;
}

// A non-null result also proves that index is within Count, which the purchase code relies on when
// it reads characterNames.
CharacterSelectionToggle* CharacterSelectionSystem::ToggleAt(int index) const {
    const auto& toggles = Toggles();
    if (index < 0 || index >= Count()) return nullptr;
    Engine::Toggle* toggle = toggles[static_cast<size_t>(index)].Get();
    return toggle != nullptr ? toggle->GetComponent<CharacterSelectionToggle>() : nullptr;
}

void CharacterSelectionSystem::Start() {
    const size_t toggles = Toggles().size();
    if (characters.size() != characterNames.size() || characters.size() != toggles)
        Engine::Log::Warning("Character selection: " + std::to_string(characters.size()) + " models, " +
                                 std::to_string(characterNames.size()) + " names and " + std::to_string(toggles) +
                                 " toggles; the showroom uses the first " + std::to_string(Count()),
                             this);
    characterIndex = StoredIndex();
    auto* menu = MenuInterface::FindInstance();
    if (menu != nullptr) {
        if (Engine::Button* b = menu->buy.Get()) b->onClick.AddListener(this, &CharacterSelectionSystem::BuyPlayer);
        if (Engine::Button* b = menu->buyStar.Get()) b->onClick.AddListener(this, &CharacterSelectionSystem::BuyPlayerStar);
    }
    // Execute does the first full refresh from here, under a quiet scope, so opening the showroom
    // neither sounds nor overwrites the saved choice.
    if (CharacterSelectionToggle* toggle = ToggleAt(characterIndex)) toggle->ExecuteAtStart();
    if (menu != nullptr) {
        if (Engine::Button* b = menu->next.Get()) b->onClick.AddListener(this, &CharacterSelectionSystem::NextCharacter);
        if (Engine::Button* b = menu->previous.Get())
            b->onClick.AddListener(this, &CharacterSelectionSystem::PreviousCharacter);
        // From here on, clicking the lit toggle cannot switch it off and leave the group with no
        // character chosen.
        for (const auto& ref : menu->characterSelections)
            if (Engine::Toggle* toggle = ref.Get())
                if (Engine::ToggleGroup* group = toggle->group()) group->allowSwitchOff = false;
        menu->DeactivateInterface();
    }
}

void CharacterSelectionSystem::Enable() {
    // Going back to the saved choice drops a locked character that was only being looked at.
    characterIndex = StoredIndex();
    SetActive(cameraCharacterSelection.Get(), true);
    // The room is lit as at start whenever the player comes back to it.
    for (auto& light : lights) SetActive(light.Get(), true);
    // Lives to the end of the method, so it covers the switch-on that UpdateCharacter triggers.
    CharacterSelectionToggle::QuietScope quiet;
    UpdateCharacter();
}

void CharacterSelectionSystem::Disable() {
    SetActive(cameraCharacterSelection.Get(), false);
    // Hides each model, not just the current one, so nothing depends on characterIndex still
    // matching what is shown.
    for (auto& model : characters) SetActive(model.Get(), false);
    for (auto& light : lights) SetActive(light.Get(), false);
}

void CharacterSelectionSystem::NextCharacter() { Browse(characterIndex + 1); }
void CharacterSelectionSystem::PreviousCharacter() { Browse(characterIndex - 1); }
void CharacterSelectionSystem::SetCharacter(int index) { Browse(index); }

void CharacterSelectionSystem::Browse(int index) {
    if (Count() == 0) return;
    // Browsing stops at the ends and does not wrap: with 5 characters, 5 becomes 4 and -1 becomes
    // 0.
    characterIndex = std::clamp(index, 0, Count() - 1);
    CharacterSelectionToggle* toggle = ToggleAt(characterIndex);
    Engine::Toggle* widget = toggle != nullptr ? toggle->GetComponent<Engine::Toggle>() : nullptr;
    // Must be read before UpdateCharacter, which switches the toggle on and would make this false
    // every time.
    const bool switchesOn = widget != nullptr && !widget->isOn();
    UpdateSaveFile();
    UpdateCharacter();
    // Switching a toggle on sounds through its handler; at either end nothing switches, so sound here.
    if (!switchesOn)
        if (auto* sounds = InterfaceSFX::FindInstance()) sounds->PlayToggle();
}

void CharacterSelectionSystem::UpdateCharacter() {
    const int count = Count();
    if (count == 0) return;
    // The index is a public field that Execute also writes, so it is clamped again before use.
    characterIndex = std::clamp(characterIndex, 0, count - 1);
    // Runs over the whole model list, not just Count, so surplus models are hidden too.
    for (int i = 0; i < static_cast<int>(characters.size()); ++i) SetActive(characters[static_cast<size_t>(i)].Get(), i == characterIndex);
    CharacterSelectionToggle* toggle = ToggleAt(characterIndex);
    if (toggle == nullptr) return;
    // If the toggle was off, its handler calls this method again before the next line runs; both
    // passes set the same state.
    if (auto* widget = toggle->GetComponent<Engine::Toggle>()) widget->SetIsOn(true);
    const bool locked = !IsOwned(characterIndex);
    toggle->SetLocked(locked);
    ShowPurchaseButtons(locked);
    if (auto* menu = MenuInterface::FindInstance()) {
        SetButtonLabel(menu->buy, NumberText::N0(toggle->moneyPrice));
        // The star button names a total to reach: a starPrice of 5 reads "Earn 5 Stars".
        SetButtonLabel(menu->buyStar, "Earn " + NumberText::N0(toggle->starPrice) + " Stars");
    }
}

void CharacterSelectionSystem::ShowPurchaseButtons(bool shown) {
    if (auto* menu = MenuInterface::FindInstance()) {
        ShowButton(menu->buy, shown);
        ShowButton(menu->buyStar, shown);
    }
}

// Refreshes the lock badges alone, taking each toggle's position in the list as its character
// index.
void CharacterSelectionSystem::UpdateCharactersUI() {
    const auto& toggles = Toggles();
    for (size_t i = 0; i < toggles.size(); ++i)
        if (Engine::Toggle* toggle = toggles[i].Get())
            if (auto* character = toggle->GetComponent<CharacterSelectionToggle>()) character->SetLocked(!IsOwned(static_cast<int>(i)));
}

void CharacterSelectionSystem::UpdateSaveFile() {
    // A locked character on show never becomes the saved choice.
    if (IsOwned(characterIndex) && characterIndex < Count()) SaveData::instance()->SetPlayer(characterIndex);
}

void CharacterSelectionSystem::BuyPlayer() {
    CharacterSelectionToggle* toggle = ToggleAt(characterIndex);
    if (toggle == nullptr) return;
    auto save = SaveData::instance();
    if (save->BuyPlayer(characterIndex, toggle->moneyPrice)) {
        ShowPurchaseButtons(false);
        toggle->SetLocked(false);
        // Has to follow the purchase, because UpdateSaveFile skips a character that is not yet
        // owned.
        UpdateSaveFile();
        return;
    }
    ShopInterface::Instance()->ActivateInterface();
    // Passes on the shortfall, not the price: at 10000 with 7500 in hand it is 2500.
    NoMoneyUI::Instance()->SetItemName(characterNames[static_cast<size_t>(characterIndex)], toggle->moneyPrice - save->money());
}

void CharacterSelectionSystem::BuyPlayerStar() {
    CharacterSelectionToggle* toggle = ToggleAt(characterIndex);
    if (toggle == nullptr) return;
    // A refusal leaves the buttons and badge as they were and, unlike the coin purchase, opens no
    // shop.
    if (!SaveData::instance()->BuyPlayerStar(characterIndex, toggle->starPrice)) return;
    ShowPurchaseButtons(false);
    toggle->SetLocked(false);
}

}  // namespace Game::UI

using Game::UI::CharacterSelectionSystem;
AERO_TYPE(CharacterSelectionSystem, "Game.UI.CharacterSelectionSystem", Engine::Component) {
    t.Field("characters", &CharacterSelectionSystem::characters);
    t.Field("characterNames", &CharacterSelectionSystem::characterNames);
    t.Field("lights", &CharacterSelectionSystem::lights);
    t.Field("cameraCharacterSelection", &CharacterSelectionSystem::cameraCharacterSelection);
    t.Field("characterIndex", &CharacterSelectionSystem::characterIndex);
    t.Operation("Enable", &CharacterSelectionSystem::Enable);
    t.Operation("Disable", &CharacterSelectionSystem::Disable);
    t.Operation("NextCharacter", &CharacterSelectionSystem::NextCharacter);
    t.Operation("PreviousCharacter", &CharacterSelectionSystem::PreviousCharacter);
    t.Operation("SetCharacter", &CharacterSelectionSystem::SetCharacter);
    t.Operation("BuyPlayer", &CharacterSelectionSystem::BuyPlayer);
    t.Operation("BuyPlayerStar", &CharacterSelectionSystem::BuyPlayerStar);
    t.Operation("UpdateCharacter", &CharacterSelectionSystem::UpdateCharacter);
    t.Operation("UpdateCharactersUI", &CharacterSelectionSystem::UpdateCharactersUI);
    t.Operation("UpdateSaveFile", &CharacterSelectionSystem::UpdateSaveFile);
}

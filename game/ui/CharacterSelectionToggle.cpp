/*
 * Turns a toggle's value change into a showroom change. Execute shows or hides the highlight and,
 * on a switch-on, hands its index to CharacterSelectionSystem, which may switch further toggles
 * and so re-enter Execute. Two runtime-wide counters, one for running calls and one for quiet
 * scopes, decide whether the change sounds and whether it is saved.
 */
#include "game/ui/CharacterSelectionToggle.h"

#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/SaveData.h"
#include "game/ui/CharacterSelectionSystem.h"
#include "game/ui/InterfaceSFX.h"

namespace Game::UI {
namespace {

// The flag is a plain static, so it is registered for reset; the next runtime's first switch-on is
// then silent again.
[[maybe_unused]] const bool firstTimeReset = Engine::ResetWhenRuntimeEnds(CharacterSelectionToggle::firstTime);

// Switching one toggle on switches others from inside its handler: only the outermost call may sound.
int& RunningExecutes() { return Engine::RuntimeStatic<int, CharacterSelectionToggle>(); }
// Switch-ons the showroom makes itself (at start, on return to the menu): no sound, and the stored choice stays.
struct QuietTag {};
// A count rather than a flag, so an inner scope ending does not cancel an outer one.
int& QuietScopes() { return Engine::RuntimeStatic<int, QuietTag>(); }

}  // namespace

void CharacterSelectionToggle::Start() {
    if (auto* toggle = GetComponent<Engine::Toggle>()) toggle->onValueChanged.AddListener(this, &CharacterSelectionToggle::Execute);
    SetLocked(!CharacterSelectionSystem::IsOwned(index));
}

void CharacterSelectionToggle::OnDestroy() {
    if (auto* toggle = GetComponent<Engine::Toggle>()) toggle->onValueChanged.RemoveListener(this, &CharacterSelectionToggle::Execute);
}

CharacterSelectionToggle::QuietScope::QuietScope() { ++QuietScopes(); }
CharacterSelectionToggle::QuietScope::~QuietScope() { --QuietScopes(); }

void CharacterSelectionToggle::ExecuteAtStart() {
    QuietScope quiet;
    Execute(true);
}

void CharacterSelectionToggle::Execute(bool val) {
    if (Engine::GameObject* active = activeUI.Get()) active->SetActive(val);
    // Switching off only drops the highlight; the toggle switched on does the rest.
    if (!val) return;
    const bool quiet = QuietScopes() > 0;
    // Read before the increment below: the outermost call sees 0 and may sound, while a nested one
    // sees 1 and stays silent.
    const bool silent = quiet || firstTime || RunningExecutes() > 0;
    ++RunningExecutes();
    if (auto* system = CharacterSelectionSystem::FindInstance()) {
        // The index must equal this toggle's position in the menu's list, or the refresh would
        // show a different character.
        system->characterIndex = index;
        if (!quiet) system->UpdateSaveFile();
        system->UpdateCharacter();
    }
    --RunningExecutes();
    if (!silent)
        if (auto* sounds = InterfaceSFX::FindInstance()) sounds->PlayToggle();
    // Shared by all the toggles, so the first switch-on of any of them clears it.
    firstTime = false;
}

void CharacterSelectionToggle::SetLocked(bool value) {
    if (Engine::GameObject* badge = lockUI.Get()) badge->SetActive(value);
}

}  // namespace Game::UI

using Game::UI::CharacterSelectionToggle;
AERO_TYPE(CharacterSelectionToggle, "Game.UI.CharacterSelectionToggle", Engine::Component) {
    t.Field("index", &CharacterSelectionToggle::index);
    t.Field("activeUI", &CharacterSelectionToggle::activeUI);
    t.Field("lockUI", &CharacterSelectionToggle::lockUI);
    t.Field("moneyPrice", &CharacterSelectionToggle::moneyPrice);
    t.Field("starPrice", &CharacterSelectionToggle::starPrice);
    t.Operation("Execute", &CharacterSelectionToggle::Execute);
    t.Operation("SetLocked", &CharacterSelectionToggle::SetLocked);
}

/*
 * Offers the select-aircraft button while the pilot stands in a tagged zone. Entering shows the
 * button, subscribes one click handler and remembers the zone's object; leaving, disabling or
 * destroying takes the handler off again. A click sends the remembered object through a static
 * event shared by the whole runtime, then closes the walking screen.
 */
#include "game/ui/AircraftSelectionChecker.h"

#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"

namespace Game::UI {

namespace {
constexpr int FirstMission = 1;
Engine::Button* SelectAircraftButton() {
    CharacterControlInterface* screen = CharacterControlInterface::FindInstance();
    return screen != nullptr ? screen->selectAircraft.Get() : nullptr;
}
}  // namespace

Engine::Event<Engine::GameObject*>& AircraftSelectionChecker::OnAircraftSelectionTriggered() {
    return Engine::RuntimeStatic<Engine::Event<Engine::GameObject*>, AircraftSelectionChecker>();
}

void AircraftSelectionChecker::OnTriggerEnter(Engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(ZoneTag)) return;
    Engine::Button* button = SelectAircraftButton();
    if (button == nullptr) return;
    // Dropping the previous subscription first means a second zone entered before the first is
    // left does not add the handler twice.
    Unbind();
    button->gameObject()->SetActive(true);
    button->onClick.AddListener(this, &AircraftSelectionChecker::FreeflightButtonClicked);
    // Unbind works from this reference, so it needs no lookup of the screen, which may be gone by
    // then.
    boundButton = button;
    aircraftSelector = other->gameObject();
}

void AircraftSelectionChecker::OnTriggerExit(Engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(ZoneTag)) return;
    Unbind();
    if (Engine::Button* button = SelectAircraftButton()) button->gameObject()->SetActive(false);
}

void AircraftSelectionChecker::OnDisable() { Unbind(); }

void AircraftSelectionChecker::OnDestroy() { Unbind(); }

void AircraftSelectionChecker::Unbind() {
    if (Engine::Button* button = boundButton.Get()) button->onClick.RemoveListener(this, &AircraftSelectionChecker::FreeflightButtonClicked);
    boundButton.Reset();
}

void AircraftSelectionChecker::FreeflightButtonClicked() {
    // The state changes before the event is raised, so listeners already see FREEFLIGHT.
    MissionInterface::Instance()->ingameState = MissionInterface::INGAME_STATE::FREEFLIGHT;
    OnAircraftSelectionTriggered().Raise(aircraftSelector.Get());
    CharacterControlInterface* screen = CharacterControlInterface::Instance();
    screen->DeactivateInterface();
    // The prompt appears while the saved missions hold no entry with key 1.
    if (!Foundation::SaveData::instance()->missions().ContainsKey(FirstMission)) screen->ShowFirstMissionPrompt();
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::AircraftSelectionChecker, "Game.UI.AircraftSelectionChecker", Engine::Component) {
    t.Field("aircraftSelector", &Game::UI::AircraftSelectionChecker::aircraftSelector);
    t.Operation("FreeflightButtonClicked", &Game::UI::AircraftSelectionChecker::FreeflightButtonClicked);
}

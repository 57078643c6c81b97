/*
 * Switches groups of widgets on the walking screen and moves the player to the first mission.
 * Start binds just the accept button, which triggers that move; the other buttons get no listener
 * here. Unset widgets are skipped, so a scene may leave some of them out.
 */
#include "game/player/CharacterControlInterface.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "game/foundation/GlobalVariables.h"

namespace Game::UI {

void CharacterControlInterface::Start() {
    if (Engine::Button* yes = accept.Get()) yes->onClick.AddListener(this, &CharacterControlInterface::TakePlayerToFirstMission);
}

void CharacterControlInterface::ActivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(true);
}

void CharacterControlInterface::DeactivateInterface() {
    // ActivateInterface does not bring this button back; it stays hidden until other code shows
    // it.
    if (Engine::Button* enter = entervehicle.Get()) enter->gameObject()->SetActive(false);
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(false);
}

void CharacterControlInterface::SetMissionMenuActive(bool active) {
    if (Engine::GameObject* menu = missionMenu.Get()) menu->SetActive(active);
    if (Engine::GameObject* frame = startMissionPlaceholder.Get()) frame->SetActive(active);
    if (active) Foundation::GlobalVariables::Instance()->ShowCenterBanner();
    else Foundation::GlobalVariables::Instance()->HideCenterBanner();
}

// The result tells the caller whether this call was the one that showed the prompt. A later call
// returns false and leaves the prompt as it is, open or closed. The flag is set even when no
// prompt object is assigned, so the first call returns true in that case too.
bool CharacterControlInterface::ShowFirstMissionPrompt() {
    if (hasShownFirstMissionPrompt) return false;
    if (Engine::GameObject* prompt = firstMissionPrompt.Get()) prompt->SetActive(true);
    hasShownFirstMissionPrompt = true;
    return true;
}

void CharacterControlInterface::TakePlayerToFirstMission() {
    Engine::GameObject* player = Engine::GameObject::FindWithTag("Player");
    auto* globals = Foundation::GlobalVariables::FindInstance();
    Engine::GameObject* pointer = globals != nullptr ? globals->firstMissionPointer.Get() : nullptr;
    // Both ends of the move are needed; if the player or the pointer is missing, nothing changes.
    if (player == nullptr || pointer == nullptr) return;
    // The rotation is taken over with the position, so the player ends up facing the way the
    // pointer does.
    player->transform()->SetPositionAndRotation(pointer->transform()->position(), pointer->transform()->rotation());
}

void CharacterControlInterface::DisableFreeFlight() { StartCoroutine(HideFreeFlightLater()); }

Engine::Routine CharacterControlInterface::HideFreeFlightLater() {
    // The button is hidden three frames after the call, so it also disappears if something shows
    // it in the meantime. The reference is read after the wait and not before, so a button
    // destroyed by then is skipped.
    co_await Engine::WaitForFrames{3};
    if (Engine::GameObject* button = freeFlight.Get()) button->SetActive(false);
}

}  // namespace Game::UI

using Game::UI::CharacterControlInterface;
// SetMissionMenuActive and ShowFirstMissionPrompt are not registered as operations, so they are
// reached by direct calls from C++ and not by name. The shown-once flag is not registered as a
// field either.
AERO_TYPE(Game::UI::CharacterControlInterface, "Game.UI.CharacterControlInterface", Engine::Component) {
    using C = CharacterControlInterface;
    t.Field("_interface", &C::_interface);
    t.Field("entervehicle", &C::entervehicle);
    t.Field("selectAircraft", &C::selectAircraft);
    t.Field("freeFlight", &C::freeFlight);
    t.Field("firstMissionPrompt", &C::firstMissionPrompt);
    t.Field("missionPopup", &C::missionPopup);
    t.Field("missionName", &C::missionName);
    t.Field("missionDescription", &C::missionDescription);
    t.Field("acceptMission", &C::acceptMission);
    t.Field("missionMenu", &C::missionMenu);
    t.Field("missionNameM", &C::missionNameM);
    t.Field("missionDescriptionM", &C::missionDescriptionM);
    t.Field("star1", &C::star1);
    t.Field("star2", &C::star2);
    t.Field("star3", &C::star3);
    t.Field("startMission", &C::startMission);
    t.Field("cancelMission", &C::cancelMission);
    t.Field("startMissionPlaceholder", &C::startMissionPlaceholder);
    t.Field("sideMissionPopup", &C::sideMissionPopup);
    t.Field("acceptSideMission", &C::acceptSideMission);
    t.Field("sideMissionMenu", &C::sideMissionMenu);
    t.Field("startSideMission", &C::startSideMission);
    t.Field("cancelSideMission", &C::cancelSideMission);
    t.Field("startSideMissionPlaceholder", &C::startSideMissionPlaceholder);
    t.Field("accept", &C::accept);
    t.Field("decline", &C::decline);
    t.Operation("ActivateInterface", &C::ActivateInterface);
    t.Operation("DeactivateInterface", &C::DeactivateInterface);
    t.Operation("TakePlayerToFirstMission", &C::TakePlayerToFirstMission);
    t.Operation("DisableFreeFlight", &C::DisableFreeFlight);
}

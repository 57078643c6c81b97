#include "game/player/CharacterControlInterface.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/GlobalVariables.h"

namespace Game::UI {

void CharacterControlInterface::SetMissionMenuActive(bool active) {
    if (Engine::GameObject* menu = missionMenu.Get()) menu->SetActive(active);
    if (Engine::GameObject* frame = startMissionPlaceholder.Get()) frame->SetActive(active);
    if (active) Foundation::GlobalVariables::Instance()->ShowCenterBanner();
    else Foundation::GlobalVariables::Instance()->HideCenterBanner();
}

}  // namespace Game::UI

using Game::UI::CharacterControlInterface;
AERO_TYPE(Game::UI::CharacterControlInterface, "Game.UI.CharacterControlInterface", Engine::Component) {
    t.Field("_interface", &CharacterControlInterface::_interface);
    t.Field("selectAircraft", &CharacterControlInterface::selectAircraft);
    t.Field("missionPopup", &CharacterControlInterface::missionPopup);
    t.Field("sideMissionPopup", &CharacterControlInterface::sideMissionPopup);
    t.Field("missionMenu", &CharacterControlInterface::missionMenu);
    t.Field("startMissionPlaceholder", &CharacterControlInterface::startMissionPlaceholder);
}

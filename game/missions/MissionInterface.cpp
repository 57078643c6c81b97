#include "game/missions/MissionInterface.h"

#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void MissionInterface::ActivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(true);
}

void MissionInterface::DeactivateInterface() {
    if (Engine::GameObject* root = _interface.Get()) root->SetActive(false);
}

}  // namespace Game::UI

using Game::UI::MissionInterface;
AERO_ENUM(MissionInterface::INGAME_STATE, {{"ON_FOOT", 0}, {"MISSION", 1}, {"SIDE_MISSION", 2}, {"FREEFLIGHT", 3}});
AERO_TYPE(Game::UI::MissionInterface, "Game.UI.MissionInterface", Engine::Component) {
    t.Field("_interface", &MissionInterface::_interface);
    t.Field("_continue", &MissionInterface::_continue);
    t.Operation("ActivateInterface", &MissionInterface::ActivateInterface);
    t.Operation("DeactivateInterface", &MissionInterface::DeactivateInterface);
}

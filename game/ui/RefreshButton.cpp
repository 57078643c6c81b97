/*
 * Polls the mission screen each frame to keep the button's label and icon right, and on a click
 * either ends the mission or respawns the pilot. Both paths end by resuming the game through the
 * menu.
 */
#include "game/ui/RefreshButton.h"

#include "engine/core/Finds.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Button.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterLoader.h"
#include "game/ui/MenuInterface.h"

namespace Game::UI {

namespace {
bool MissionRuns() {
    auto* screen = MissionInterface::FindInstance();
    return screen != nullptr && screen->isInMission;
}
}  // namespace

void RefreshButton::Update() { SetIsInMission(MissionRuns()); }

void RefreshButton::SetIsInMission(bool value) {
    // Label and icon are written only on a change; while the flag already matches, the authored
    // ones stay.
    if (value != _isInMission) {
        if (Engine::Text* label = text.Get()) label->SetText(value ? b : a);
        if (Engine::Image* icon = img.Get()) icon->sprite = value ? exit : refresh;
    }
    _isInMission = value;
}

void RefreshButton::Click() {
    // Asks the mission screen afresh rather than using _isInMission, which is only as new as the
    // last Update.
    if (MissionRuns()) {
        // The instance needs no null check, because MissionRuns has just found it.
        MissionInterface::FindInstance()->ingameState = MissionInterface::INGAME_STATE::ON_FOOT;
        using Game::Systems::Missions::Mission;
        if (auto* mission = Engine::FindObjectOfType<Mission>()) mission->FinishMission(false, false, false);
        Mission::SetMissionFailReason(QuitReason);
    } else {
        // The aircraft selection button is hidden first, as the pilot is about to leave the place
        // where it was offered.
        if (auto* onFoot = CharacterControlInterface::FindInstance())
            if (Engine::Button* select = onFoot->selectAircraft.Get()) select->gameObject()->SetActive(false);
        if (auto* loader = Core::CharacterLoader::FindInstance()) loader->RespawnPlayer();
    }
    if (auto* menu = MenuInterface::FindInstance()) menu->ResumeGame();
}

}  // namespace Game::UI

AERO_TYPE(Game::UI::RefreshButton, "Game.UI.RefreshButton", Engine::Component) {
    using R = Game::UI::RefreshButton;
    t.Field("text", &R::text);
    t.Field("img", &R::img);
    t.Field("refresh", &R::refresh);
    t.Field("exit", &R::exit);
    t.Field("_isInMission", &R::_isInMission);
    t.Operation("Click", &R::Click);
}

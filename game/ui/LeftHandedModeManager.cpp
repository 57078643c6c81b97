#include "game/ui/LeftHandedModeManager.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/SaveData.h"

namespace Game::UI {

void LeftHandedModeManager::UpdateLeftHandedMode() { lastState = Foundation::SaveData::instance()->leftHandedMode(); }

}  // namespace Game::UI

AERO_TYPE(Game::UI::LeftHandedModeManager, "Game.UI.LeftHandedModeManager", Engine::Component) {
    t.Field("lastState", &Game::UI::LeftHandedModeManager::lastState);
    t.Operation("UpdateLeftHandedMode", &Game::UI::LeftHandedModeManager::UpdateLeftHandedMode);
}

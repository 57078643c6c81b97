/*
 * Looks the mission screen up on each call, then switches the object its member pointer selects.
 */
#include "game/missions/MissionPointer.h"

namespace Game::Systems::Missions {

void MissionPointer::Show(Pointer pointer, bool shown) {
    auto* screen = Game::UI::MissionInterface::FindInstance();
    if (Engine::GameObject* go = screen != nullptr ? (screen->*pointer).Get() : nullptr) go->SetActive(shown);
}

}  // namespace Game::Systems::Missions

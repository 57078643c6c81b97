#include "game/missions/DeliveryAgency.h"

#include "engine/core/TypeRegistration.h"

namespace Game::Systems::SideMissions {

void DeliveryAgency::EnableExitedToMenu() { exitedToMenu = true; }

}  // namespace Game::Systems::SideMissions

AERO_TYPE(Game::Systems::SideMissions::DeliveryAgency, "Game.Systems.SideMissions.DeliveryAgency", Engine::Component) {
    t.Field("isActive", &Game::Systems::SideMissions::DeliveryAgency::isActive);
    t.Operation("EnableExitedToMenu", &Game::Systems::SideMissions::DeliveryAgency::EnableExitedToMenu);
}

/*
 * Opens a flight with two lines and a clock set to 6, then awards the third star the first time an
 * aircraft's collider is reported for the zone. OnObstaclesBlasted tests the star and the collider
 * before it changes anything, so repeated or foreign contacts have no effect.
 */
#include "game/missions/Mission4.h"

#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "game/foundation/TimeCycle.h"

namespace Game::Systems::Missions {

void Mission4::Start() {
    Mission::Start();
    InitiateMission();
}

void Mission4::InitiateMission() {
    Mission::InitiateMission();
    ShowDialog(0);
    ShowDialog(1, 6, nullptr);
    if (auto* cycle = Foundation::TimeCycle::Instance()) cycle->SetTime(6);
}

void Mission4::OnObstaclesBlasted(Engine::GameObject* zone, Engine::Collider* collider) {
    if (IsThirdStarSatisfied() || AircraftOf(collider) == nullptr) return;
    SatisfyThirdStar();
    PlayCheckmark();
    // Marker and zone may both be absent; the star is already granted by now.
    if (Engine::GameObject* marker = star.Get()) marker->SetActive(false);
    if (zone != nullptr) zone->SetActive(false);
}

}  // namespace Game::Systems::Missions

using Game::Systems::Missions::Mission4;
AERO_TYPE(Mission4, "Game.Systems.Missions.Mission4", Game::Systems::Missions::Mission) {
    t.Field("star", &Mission4::star);
    t.Operation("OnObstaclesBlasted", &Mission4::OnObstaclesBlasted);
}

/*
 * Labels a map badge with its mission number once at the start, then polls the save data each
 * frame, so a new best shows without any event.
 */
#include "game/missions/MissionUIMarker.h"

#include <algorithm>
#include <string>

#include "engine/core/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "game/foundation/SaveData.h"

namespace Game::UI {

void MissionUIMarker::Start() {
    if (auto* label = gameObject()->GetComponentInChildren<Engine::Text>()) label->SetText(std::to_string(missionID));
    for (auto& star : stars)
        if (Engine::GameObject* go = star.Get()) go->SetActive(false);
}

void MissionUIMarker::Update() {
    auto save = Foundation::SaveData::instance();
    int best = 0;
    // Without a save or an entry the stars stay as they were, dark from Start until a first result
    // is stored.
    if (!save || !save->missions().TryGetValue(missionID, best)) return;
    // The stored count comes from the save file: keep it within the badge's stars.
    const int shown = std::clamp(best, 0, static_cast<int>(stars.size()));
    // A best of 2 lights indices 0 and 1 and hides 2.
    for (int i = 0; i < static_cast<int>(stars.size()); ++i)
        if (Engine::GameObject* go = stars[i].Get()) go->SetActive(i < shown);
}

}  // namespace Game::UI

using Game::UI::MissionUIMarker;
AERO_TYPE(Game::UI::MissionUIMarker, "Game.UI.MissionUIMarker", Engine::Component) {
    t.Field("missionID", &MissionUIMarker::missionID);
    t.Field("stars", &MissionUIMarker::stars);
}

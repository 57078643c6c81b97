/*
 * Start lists the stars and hides those the save already names, while Update shows or hides their
 * common parent depending on the mission state. A star's trigger leads to OnStarTriggerEnter,
 * which hides the star, stores its index, raises the total, saves and then refreshes the prompt
 * and popup. The index is the link between scene and save, so the list must be built before any
 * stored index is read or written.
 */
#include "game/player/StarsManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Text.h"
#include "game/aircraft/AircraftInput.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/missions/ControlledVehicle.h"
#include "game/missions/MissionInterface.h"
#include "game/player/Star.h"
#include "game/ui/GeneralInterface.h"
#include "game/ui/InterfaceSFX.h"
#include "game/ui/NewAirplanePrompt.h"

namespace Game::Systems {

void StarsManager::Start() {
    stars.clear();
    for (Game::Core::Star* star : GetComponentsInChildren<Game::Core::Star>(true)) stars.emplace_back(star);
    // Must follow the filling of the list: the result is sized by it, which keeps collected[i] in
    // range below.
    const std::vector<bool> collected = CollectedStars();
    for (size_t i = 0; i < stars.size(); ++i)
        if (Game::Core::Star* star = stars[i].Get()) star->gameObject()->SetActive(!collected[i]);
}

void StarsManager::Update() {
    auto* mission = Game::UI::MissionInterface::FindInstance();
    // A scene without a mission interface counts as having no mission, so the stars show.
    SetStarsVisibility(mission == nullptr || !mission->isInMission);
}

void StarsManager::SetStarsVisibility(bool visible) {
    Engine::GameObject* parent = starsGO.Get();
    // Runs every frame, so the parent is switched only when its state differs.
    if (parent != nullptr && parent->activeSelf() != visible) parent->SetActive(visible);
}

std::vector<bool> StarsManager::CollectedStars() const {
    std::vector<bool> collected(stars.size(), false);
    // Indices outside the list are ignored and repeats collapse: with 40 stars, a stored 3, 3, 57
    // marks only entry 3.
    for (int index : Foundation::SaveData::instance()->starsCollected())
        if (index >= 0 && static_cast<size_t>(index) < stars.size()) collected[static_cast<size_t>(index)] = true;
    return collected;
}

int StarsManager::IndexOf(const Game::Core::Star* star) const {
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i].Get() == star) return static_cast<int>(i);
    // Tells the caller that the star is not in the list and has no index to save.
    return -1;
}

void StarsManager::OnStarTriggerEnter(Game::Core::Star* star, Game::Control::AircraftInput* aircraft) {
    if (star == nullptr || aircraft == nullptr) return;
    // AI traffic and parked aircraft pass through without collecting.
    Engine::GameObject* controlled = Game::Systems::Missions::ControlledVehicle::Object();
    // The match is by object name, so the object holding the aircraft input must be named like the
    // controlled one.
    if (controlled == nullptr || controlled->GetName() != aircraft->gameObject()->GetName()) return;

    if (auto* sfx = Game::UI::InterfaceSFX::FindInstance()) sfx->PlayBeep();
    // Hidden before the index is checked, so a star that is unlisted or already stored also
    // disappears, but adds nothing to the total.
    star->gameObject()->SetActive(false);

    const int index = IndexOf(star);
    auto save = Foundation::SaveData::instance();
    // A reference to the save's own list: the push_back below changes the save itself.
    std::vector<int>& stored = save->starsCollected();
    if (index < 0 || std::find(stored.begin(), stored.end(), index) != stored.end()) return;
    stored.push_back(index);
    save->SetStars(save->stars() + 1);
    // Written after both changes, so the index and the raised total are stored together.
    save->Save();

    auto* shell = Game::UI::GeneralInterface::FindInstance();
    Engine::GameObject* popup = shell != nullptr ? shell->starCollectedUI.Get() : nullptr;
    // Hidden first, so that showing it again restarts its display time.
    if (popup != nullptr && popup->activeSelf()) popup->SetActive(false);

    auto* globals = Game::Core::GlobalVariables::FindInstance();
    // Runs after the total was raised. The cast gives null when the field is empty or holds
    // another type, and the search is then skipped.
    if (auto* prompt = globals != nullptr ? dynamic_cast<Game::UI::NewAirplanePrompt*>(globals->newAirplanePrompt.Get()) : nullptr)
        prompt->SearchForAvailableAirplane();

    // Counted from the stored indices, not from the save's star total: three distinct valid
    // indices read "3/40".
    const std::vector<bool> collected = CollectedStars();
    const std::string found =
        std::to_string(std::count(collected.begin(), collected.end(), true)) + "/" + std::to_string(TotalStars);
    Engine::Log::Info("Stars: " + star->gameObject()->GetName() + " collected, " + found + " found", this);
    if (popup == nullptr) return;
    popup->SetActive(true);
    if (auto* label = popup->GetComponentInChildren<Engine::Text>(true)) label->SetText(found);
}

}  // namespace Game::Systems

AERO_TYPE(Game::Systems::StarsManager, "Game.Systems.StarsManager", Engine::Component) {
    using S = Game::Systems::StarsManager;
    t.Field("starsGO", &S::starsGO);
    t.Operation("SetStarsVisibility", &S::SetStarsVisibility);
}

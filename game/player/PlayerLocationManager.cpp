/*
 * Decides where the pilot stands: at the start, after drowning and on a teleport to a mission.
 * Update works out about once a second which mission is next, and when that changes it shows the
 * number and may save the location nearest to the pilot. SetPlayerLocation reads the saved place
 * back and moves the pilot there, after choosing a spawn point on the first use of a session.
 * Saved places are true positions, converted on the way in and out. Teleports look up a marker by
 * name and leave the saved place alone.
 */
#include "game/player/PlayerLocationManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/missions/DeliveryAgency.h"
#include "game/missions/Mission.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/player/WorldPositionTeleporter.h"
#include "game/ui/GeneralInterface.h"

namespace Game::Systems {

using Engine::Vector3;

namespace {
// Goes depth first and puts a child ahead of its own children; the parent itself is not added. The
// order matters, because SetPlayerLocation picks a location by its index.
void Collect(Engine::Transform* parent, std::vector<Engine::Ref<Engine::GameObject>>& out) {
    for (Engine::Transform* child : parent->Children()) {
        out.emplace_back(child->gameObject());
        Collect(child, out);
    }
}

// Skips points that no longer exist and returns null if none is left. At equal distance the
// earlier point stays.
Engine::GameObject* Nearest(const std::vector<Engine::Ref<Engine::GameObject>>& points, const Vector3& to) {
    Engine::GameObject* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : points) {
        Engine::GameObject* point = ref.Get();
        if (point == nullptr) continue;
        const float d = Vector3::Distance(point->transform()->position(), to);
        if (best == nullptr || d < bestDistance) {
            best = point;
            bestDistance = d;
        }
    }
    return best;
}
}  // namespace

void PlayerLocationManager::Start() {
    locations.clear();
    Collect(transform(), locations);
    // From here on Update may search the list for the nearest location.
    locationsReady = true;
}

void PlayerLocationManager::Update() {
    waitTime -= Engine::Time::deltaTime();
    if (waitTime > 0) return;
    UpdateMissionID();
    // Label and saved place are touched only when the number changes, not at every check.
    if (missionId != targetMissionId) {
        targetMissionId = missionId;
        if (auto* shell = Game::UI::GeneralInterface::FindInstance())
            if (Engine::Text* label = shell->nextMissionText.Get()) label->SetText(miss + std::to_string(missionId));
        if (locationsReady && shouldUpdate) FindClosestLocation();
    }
    waitTime = 1;
}

Engine::GameObject* PlayerLocationManager::player() {
    if (!_player) _player.Reset(Engine::GameObject::FindWithTag("Player"));
    return _player.Get();
}

// Finds the lowest id from 1 up that has no entry in the save. Entries for 1, 2 and 4 give 3, and
// an empty save gives 1. Only the presence of an id counts, not its stars.
void PlayerLocationManager::UpdateMissionID() {
    std::vector<int> done;
    for (const auto& [id, stars] : Foundation::SaveData::instance()->missions())
        if (id >= 1) done.push_back(id);
    std::sort(done.begin(), done.end());
    int next = 1;
    for (int id : done) {
        if (id == next) ++next;
        else if (id > next) break;
    }
    missionId = next;
}

void PlayerLocationManager::Save(Engine::GameObject* point) {
    // Stored as the true position, independent of the floating origin's shift.
    Foundation::SaveData::instance()->SetLastestPlayerLoc(
        {WorldPositionTeleporter::TruePosition(point->transform()->position()), point->transform()->eulerAngles()});
}

void PlayerLocationManager::FindClosestLocation() {
    Engine::GameObject* pilot = player();
    if (pilot == nullptr) return;
    auto* agency = Game::Systems::SideMissions::DeliveryAgency::FindInstance();
    // Delivery points are used only while the agency is active and the list has entries; otherwise
    // the general locations serve.
    const bool delivering = agency != nullptr && agency->isActive && !deliveryAgencyLocations.empty();
    Engine::GameObject* chosen = Nearest(delivering ? deliveryAgencyLocations : locations, pilot->transform()->position());
    if (chosen != nullptr) Save(chosen);
}

void PlayerLocationManager::SetPlayerLocation() {
    auto save = Foundation::SaveData::instance();
    const Vector3 saved = save->lastestPlayerLoc()[0];
    // A place within 0.00001 of the origin counts as not saved.
    const bool unusable = !saved.IsFinite() || saved.SqrMagnitude() < 1e-10f;
    // The first successful call of a session picks a spawn by mission even when the saved place is
    // usable; later calls return to the saved one.
    if (unusable || !hasSpawnedThisSession) {
        // With no locations collected yet, the session is not marked as spawned, so a later call
        // tries again.
        if (locations.empty()) {
            checkForSideMission = false;
            return;
        }
        hasSpawnedThisSession = true;
        // Mission 3 takes index 2. Numbers below 1 take the first location and numbers past the
        // end take the last, so the index always stays inside the list.
        const size_t index = std::min(static_cast<size_t>(std::max(missionId - 1, 0)), locations.size() - 1);
        if (Engine::GameObject* spawn = locations[index].Get()) Save(spawn);
    }
    if (Engine::GameObject* pilot = player()) {
        // A seated pilot leaves the vehicle before being moved.
        if (auto* movement = pilot->GetComponent<Game::Core::CharacterMovement>())
            if (movement->isInVehicle) movement->ExitVehicle();
        // Read again here, because Save may have replaced the place fetched at the top.
        const auto& loc = save->lastestPlayerLoc();
        if (loc[0].IsFinite() && loc[1].IsFinite()) {
            pilot->transform()->SetPosition(WorldPositionTeleporter::RunningPosition(loc[0]));
            pilot->transform()->SetEulerAngles(loc[1]);
        }
    }
    checkForSideMission = false;
}

void PlayerLocationManager::ShowNextMissionPrompt() {
    UpdateMissionID();
    auto* shell = Game::UI::GeneralInterface::FindInstance();
    if (shell == nullptr) return;
    if (Engine::GameObject* prompt = shell->nextMissionPrompt.Get()) prompt->SetActive(true);
    if (Engine::Text* text = shell->nextMissionPromptText.Get())
        text->SetText("Would you like to be teleported to mission " + std::to_string(missionId) + "?");
}

void PlayerLocationManager::TeleportPlayerToNextMission() {
    // Counts afresh from the save, as the last check by Update may be up to a second old.
    UpdateMissionID();
    Teleport(missionId, true);
}

void PlayerLocationManager::SkipCurrentMission() {
    auto* running = Engine::FindObjectOfType<Game::Systems::Missions::Mission>();
    Game::Core::MissionData* data = Game::Systems::Missions::Mission::currentMissionData().Get();
    if (running == nullptr || data == nullptr) return;
    UpdateMissionID();
    // Goes by the running mission's own id, so the target need not be the lowest unfinished one.
    Teleport(data->id() + 1, false);
}

// Does nothing unless both the marker and the pilot are found. With `wrap` the mission number
// starts over after 20.
void PlayerLocationManager::Teleport(int markerId, bool wrap) {
    Engine::GameObject* marker = Engine::GameObject::Find(miss + std::string("Marker ") + std::to_string(markerId));
    Engine::GameObject* pilot = Engine::GameObject::FindWithTag("Player");
    if (marker == nullptr || pilot == nullptr) return;
    auto* system = Game::Input::InputSystem::FindInstance();
    Game::Control::IControllable* controlled = system != nullptr ? system->controlObject() : nullptr;
    Engine::GameObject* flown = controlled != nullptr ? controlled->self() : nullptr;
    // Something other than the pilot is under control. The pilot gets out and receives control
    // first, and the delay of 0.1 s keeps the old object alive during the hand-over.
    if (flown != nullptr && !flown->CompareTag("Player")) {
        if (auto* movement = pilot->GetComponent<Game::Core::CharacterMovement>()) movement->ExitVehicle();
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        if (globals != nullptr && globals->OnControlObjectReceived)
            globals->OnControlObjectReceived->RaiseEvent(pilot->GetComponent<Game::Core::PlayerInput>());
        Engine::Object::Destroy(flown, 0.1f);
    }
    Engine::Transform* m = marker->transform();
    // Twelve units ahead of the marker and twelve to its left, about 17 away. For a marker at the
    // origin facing +z that is (-12, 0, 12), and the pilot is then turned to look back at the
    // marker.
    const Vector3 at = m->position() + m->forward() * 12 - m->right() * 12;
    pilot->transform()->SetPosition(at);
    const Vector3 facing = m->position() - at;
    // A direction of almost no length cannot be normalised into a heading.
    if (facing.SqrMagnitude() > 1e-10f) pilot->transform()->SetForward(facing.Normalized());
    missionId = missionId + 1;
    // After mission 20 the count reaches 21 and returns to 1.
    if (wrap && missionId > 20) missionId = 1;
}

}  // namespace Game::Systems

// The collected locations are left out, because Start rebuilds them from the children.
AERO_TYPE(Game::Systems::PlayerLocationManager, "Game.Systems.PlayerLocationManager", Engine::Component) {
    using P = Game::Systems::PlayerLocationManager;
    t.Field("deliveryAgencyLocations", &P::deliveryAgencyLocations);
    t.Field("shouldUpdate", &P::shouldUpdate);
    t.Field("missionId", &P::missionId);
    t.Field("hasSpawnedThisSession", &P::hasSpawnedThisSession);
    t.Operation("SetPlayerLocation", &P::SetPlayerLocation);
    t.Operation("FindClosestLocation", &P::FindClosestLocation);
    t.Operation("ShowNextMissionPrompt", &P::ShowNextMissionPrompt);
    t.Operation("TeleportPlayerToNextMission", &P::TeleportPlayerToNextMission);
    t.Operation("SkipCurrentMission", &P::SkipCurrentMission);
}

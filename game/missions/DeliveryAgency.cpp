/*
 * Runs the supply delivery side mission from boarding to exit. StartMission places the aircraft,
 * shows the open targets and hooks Exit to the disconnect channel; Update then keeps the counter,
 * map target and hints current. DropSupply releases boxes, and OnSuppliesReachTarget stores a hit
 * in the save data, from which progress is recounted wherever it is needed. Dialogue lines are
 * numbered and move forward only, which lets several triggers ask for the same line without
 * repeats. Exit puts the interface back, and Replay makes a new aircraft copy and starts again.
 */
#include "game/missions/DeliveryAgency.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/CopySuffix.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftInput.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/missions/ControlledVehicle.h"
#include "game/missions/MissionInterface.h"
#include "game/missions/SideMissionMarker.h"
#include "game/missions/TypeWriter.h"
#include "game/player/CharacterMovement.h"
#include "game/player/Map.h"
#include "game/player/PlayerLocationManager.h"
#include "game/ui/AircraftSelections.h"
#include "game/ui/GeneralInterface.h"

namespace Game::Systems::SideMissions {

namespace {

using Engine::Vector3;

// Within this distance of the camera, before the first delivery, a target is pointed out.
constexpr float PointOutDistance = 250;
// An aircraft left this near its spawn point was never flown away: it is removed.
constexpr float LeftAtSpawnDistance = 10;
// Seconds to wait before the aircraft is moved to its spawn point.
constexpr float PlaceDelay = 0.05f;
constexpr float ReplayDelay = 0.01f;
constexpr float ClosingDelay = 5;
// The time scale that Update takes as the player having used the speed-up.
constexpr float SpeedUpScale = 2;
// Multiplies the aircraft's speed, so at 50 a dropped box leaves at 55.
constexpr float ForwardPush = 1.1f;
// The box's spin: whole radians a second from -4 to 3 on each axis.
constexpr int SpinMin = -4;
constexpr int SpinMaxExclusive = 4;
constexpr const char* PlanesRoot = "Planes";

// Scene references may be unset, so a null object is passed over quietly.
void Show(Engine::GameObject* go, bool shown) {
    if (go != nullptr) go->SetActive(shown);
}

void ShowObjectOf(Engine::Component* component, bool shown) {
    if (component != nullptr) component->gameObject()->SetActive(shown);
}

Game::UI::AircraftControlInterface* Cockpit() { return Game::UI::AircraftControlInterface::FindInstance(); }

void ShowDropSupply(bool shown) {
    if (auto* cockpit = Cockpit()) ShowObjectOf(cockpit->dropSupply(), shown);
}

Game::Core::TypeWriter* CommandLine() {
    auto* shell = Game::UI::GeneralInterface::FindInstance();
    return shell != nullptr ? shell->commandLine.Get() : nullptr;
}

void ShowCommandPanel(bool shown) {
    // The panel is the parent of the text line, so hiding it takes the background along with the
    // text.
    if (Game::Core::TypeWriter* line = CommandLine())
        if (Engine::Transform* parent = line->transform()->parent()) parent->gameObject()->SetActive(shown);
}

void SetFreeFlightPointsActive(bool active) {
    if (auto* points = Game::UI::AircraftSelections::Instance()) points->gameObject()->SetActive(active);
}

Game::Control::AircraftInput* ControlledAircraft() {
    Engine::GameObject* controlled = Game::Systems::Missions::ControlledVehicle::Object();
    // Null on foot too, since the input component must sit on the controlled object itself.
    return controlled != nullptr ? controlled->GetComponent<Game::Control::AircraftInput>() : nullptr;
}

int IndexOf(const std::vector<Engine::Ref<Engine::GameObject>>& list, const Engine::GameObject* target) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Get() == target) return static_cast<int>(i);
    return -1;
}

}  // namespace

int DeliveryAgency::DeliveredCount(const std::vector<int>& stored) {
    std::array<bool, targetCount> seen{};
    int count = 0;
    for (int index : stored) {
        // Stored lists may hold repeats or bad indices: 0, 0, -1 counts as one delivery.
        if (index < 0 || index >= targetCount || seen[static_cast<size_t>(index)]) continue;
        seen[static_cast<size_t>(index)] = true;
        ++count;
    }
    return count;
}

bool DeliveryAgency::IsDelivered(const std::vector<int>& stored, int index) {
    return std::find(stored.begin(), stored.end(), index) != stored.end();
}

std::string DeliveryAgency::Progress(const std::vector<int>& stored) {
    return std::to_string(DeliveredCount(stored)) + outOfTen;
}

void DeliveryAgency::Start() {
    // There may be no camera yet; Update looks again while none is held.
    if (Engine::Camera* main = Engine::Camera::main()) cam = main->transform();
    audioSource = GetComponent<Engine::AudioSource>();
}

void DeliveryAgency::OnDestroy() { Unhook(); }

void DeliveryAgency::Unhook() {
    // Leaves the channel that was actually joined, which need not be the one the public field
    // names by now. Calling this while not hooked does nothing.
    if (Foundation::Events::EventChannel* channel = hookedDisconnect.Get())
        channel->OnNotify.Unsubscribe(this, &DeliveryAgency::Exit);
    hookedDisconnect.Reset();
}

Engine::GameObject* DeliveryAgency::SpawnPoint() const {
    const Game::Core::SideMissionMarker* from = marker.Get();
    // Without a marker the first spawn location is used.
    const int index = from != nullptr ? from->index : 0;
    if (index < 0 || index >= static_cast<int>(spawnLocations.size())) return nullptr;
    return spawnLocations[static_cast<size_t>(index)].Get();
}

void DeliveryAgency::StartMission(Game::Core::SideMissionMarker* m) {
    auto* globals = Game::Core::GlobalVariables::Instance();
    // A fresh start flies whatever the player boarded; a replay has already made its copy.
    if (!isBeingReplayed) globals->sideMissionAircraft = ControlledAircraft();
    // The pilot must be seated before ControlledAircraft is asked below, or the new copy would not
    // be found as the flown aircraft.
    if (isBeingReplayed) {
        Game::Control::AircraftInput* aircraft = globals->sideMissionAircraft.Get();
        Engine::GameObject* pilot = Engine::GameObject::FindWithTag("Player");
        auto* mover = pilot != nullptr ? pilot->GetComponent<Game::Core::CharacterMovement>() : nullptr;
        if (mover != nullptr && aircraft != nullptr) mover->EnterSelectedVehicle(aircraft, true);
        isBeingReplayed = false;
    }
    exitedToMenu = false;

    // Without a given marker one is looked up in the scene, because SpawnPoint depends on its
    // index.
    marker = m != nullptr ? m : Engine::FindObjectOfType<Game::Core::SideMissionMarker>(true);
    if (Game::Control::AircraftInput* aircraft = ControlledAircraft()) {
        // Replay compares this with the names in the aircraft list, where a copy's suffix would
        // never match.
        airplaneName = Engine::WithoutCopySuffix(aircraft->gameObject()->GetName());
        // Under the aircraft root, which the floating origin shifts with the world; a selection point may have
        // left its copy at the top.
        if (Engine::GameObject* planes = Engine::GameObject::Find(PlanesRoot))
            aircraft->transform()->SetParent(planes->transform());
        // Held as a Ref and resolved after the delay, so an aircraft gone by then is skipped.
        Engine::Ref<Engine::GameObject> flown = aircraft->gameObject();
        ExecuteDelayed([this, flown] {
            Engine::GameObject* plane = flown.Get();
            Engine::GameObject* spawn = SpawnPoint();
            if (plane != nullptr && spawn != nullptr)
                plane->transform()->SetPositionAndRotation(spawn->transform()->position(), spawn->transform()->rotation());
        }, PlaceDelay);
    }

    isActive = true;
    if (Game::Core::SideMissionMarker* shown = marker.Get()) shown->gameObject()->SetActive(false);
    Show(ui.Get(), true);
    ShowDropSupply(true);
    ShowCommandPanel(true);

    ShowStartDialogs();

    // Progress carries over in the save data, so targets served in an earlier run stay hidden.
    const std::vector<int>& stored = Foundation::SaveData::instance()->deliveryAgency();
    for (size_t i = 0; i < deliveryMarkers.size(); ++i)
        if (!IsDelivered(stored, static_cast<int>(i))) Show(deliveryMarkers[i].Get(), true);

    if (Foundation::Events::EventChannel* channel = OnAircraftDisconnected.Get()) {
        // Dropping the former hook first keeps a second start from making Exit run twice.
        Unhook();
        channel->OnNotify.Subscribe(this, &DeliveryAgency::Exit);
        hookedDisconnect = channel;
    }
}

void DeliveryAgency::ShowStartDialogs() {
    ShowDialog(0);
    // On a first mission the lines stop after 1; the next ones wait for the player to near a
    // target and make a delivery.
    if (DeliveredCount(Foundation::SaveData::instance()->deliveryAgency()) == 0) {
        ShowDialog(1, 3, nullptr);
        return;
    }
    ShowDialog(1, 3, [this] {
        ShowDialog(3, 5, [this] { ShowDialog(4, 6, [this] { ShowDialog(5, 6, nullptr); }); });
    });
}

void DeliveryAgency::DropSupply() {
    Engine::GameObject* aircraft = Game::Systems::Missions::ControlledVehicle::Object();
    Engine::GameObject* box = supplyBox.Get();
    if (aircraft == nullptr || box == nullptr) {
        Engine::Log::Warning("No supply box to drop: nothing is controlled or the box template is missing", this);
        return;
    }
    Engine::Transform* from = aircraft->transform();
    // One unit below the aircraft along its own down direction, so a banked aircraft releases the
    // box from its belly.
    const Vector3 at = from->position() - from->up();
    // Takes the compass heading alone; the turn after the box is made adds the aircraft's tilt by
    // lining up the two up directions.
    const Engine::Quaternion heading = Engine::Quaternion::Euler(0, from->eulerAngles().y, 0);
    Engine::GameObject* dropped = Engine::Instantiate(box, at, heading, transform());
    Engine::Transform* placed = dropped->transform();
    placed->SetRotation(Engine::Quaternion::FromToRotation(placed->up(), from->up()) * placed->rotation());

    auto* body = dropped->GetComponent<Engine::Rigidbody>();
    if (body == nullptr) return;
    auto* flying = aircraft->GetComponentInParent<Engine::Rigidbody>();
    const float speed = flying != nullptr ? flying->velocity().Magnitude() : 0.0f;
    // A velocity change ignores the box's mass. The push follows the nose, not the actual flight
    // path, and is zero for an aircraft without a body.
    body->AddForce(from->forward() * speed * ForwardPush, Engine::ForceMode::VelocityChange);
    body->SetAngularVelocity({static_cast<float>(Engine::Random::SRange(SpinMin, SpinMaxExclusive)),
                              static_cast<float>(Engine::Random::SRange(SpinMin, SpinMaxExclusive)),
                              static_cast<float>(Engine::Random::SRange(SpinMin, SpinMaxExclusive))});
}

void DeliveryAgency::OnSuppliesReachTarget(Engine::GameObject* target, Engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(supplyBoxTag)) return;
    const int index = IndexOf(deliveryMarkers, target);
    // Only the authored targets count; anything else wired to this call is not a delivery.
    if (index < 0) return;
    auto save = Foundation::SaveData::instance();
    std::vector<int>& stored = save->deliveryAgency();
    // Checked before this hit is stored, so it holds for the very first delivery alone.
    if (DeliveredCount(stored) == 0) {
        DisableDropSupplyPointer();
        ShowDialog(3, 5, [this] { ShowDialog(4, 5, nullptr); });
    }
    // A second box on the same target adds nothing to the list.
    if (!IsDelivered(stored, index)) stored.push_back(index);
    save->Save();

    if (DeliveredCount(stored) == targetCount) {
        if (auto* cockpit = Cockpit()) ShowObjectOf(cockpit->speedUp(), true);
        ShowDialog(6);
        ShowDialog(7, 4, [this] {
            EnableSpeedUpPointer();
            done = true;
        });
    }
    Show(target, false);
    if (Engine::AudioSource* audio = audioSource.Get()) audio->Play();
}

Engine::GameObject* DeliveryAgency::NearestOpenTarget(const Vector3& camera) const {
    const std::vector<int>& stored = Foundation::SaveData::instance()->deliveryAgency();
    // An empty list entry is not open, so the code below may use the object without another check.
    auto open = [&](size_t i) { return deliveryMarkers[i].Get() != nullptr && !IsDelivered(stored, static_cast<int>(i)); };
    // The last open target first; only a strictly closer one, in list order, takes its place.
    Engine::GameObject* nearest = nullptr;
    // The index is tested before it is lowered, so the body sees the last entry down to 0 and an
    // empty list is never entered.
    for (size_t i = deliveryMarkers.size(); i-- > 0 && nearest == nullptr;)
        if (open(i)) nearest = deliveryMarkers[i].Get();
    if (nearest == nullptr) return nullptr;
    float best = Vector3::Distance(nearest->transform()->position(), camera);
    for (size_t i = 0; i < deliveryMarkers.size(); ++i) {
        if (!open(i)) continue;
        Engine::GameObject* target = deliveryMarkers[i].Get();
        const float distance = Vector3::Distance(target->transform()->position(), camera);
        if (distance < best) {
            nearest = target;
            best = distance;
        }
    }
    return nearest;
}

void DeliveryAgency::Update() {
    if (!isActive) return;
    const std::vector<int>& stored = Foundation::SaveData::instance()->deliveryAgency();
    const int delivered = DeliveredCount(stored);
    if (Engine::Text* counter = txt.Get()) counter->SetText(Progress(stored));

    if (!cam)
        if (Engine::Camera* main = Engine::Camera::main()) cam = main->transform();
    const Engine::Transform* viewer = cam.Get();
    // Without a camera, distances are measured from the world origin.
    const Vector3 camera = viewer != nullptr ? viewer->position() : Vector3{};
    if (auto* map = Game::Core::Map::FindInstance()) {
        // Once all targets are served there is nothing to point at, and the map marker is cleared.
        Engine::GameObject* nearest = delivered == targetCount ? nullptr : NearestOpenTarget(camera);
        if (nearest != nullptr) map->SetTarget(nearest);
        else map->DisableTarget();
    }

    // The hints are for a player who has not delivered anything yet.
    if (delivered == 0 && viewer != nullptr) {
        for (const auto& entry : deliveryMarkers) {
            Engine::GameObject* target = entry.Get();
            if (target == nullptr) continue;
            if (Vector3::Distance(target->transform()->position(), camera) < PointOutDistance) {
                ShowDialog(2);
                EnableDropSupplyPointer();
                // Leaves the pointer on; going further through the list would let a distant target
                // switch it off again.
                return;
            }
            DisableDropSupplyPointer();
        }
    }

    if (done && Engine::Time::timeScale() == SpeedUpScale && dialogIndex < 8) {
        DisableSpeedUpPointer();
        ShowDialog(8);
        ExecuteDelayed([this] { Exit(); }, ClosingDelay);
    }

    if (auto* cockpit = Cockpit()) {
        Engine::GameObject* exit = cockpit->exitVehicle();
        // The drop button gives way while the exit button is showing; a cockpit without an exit
        // button keeps it visible.
        ShowObjectOf(cockpit->dropSupply(), exit == nullptr || !exit->activeSelf());
    }
}

void DeliveryAgency::Exit() {
    // Cleared first, so Update no longer sets the map target or hints that are taken down below.
    isActive = false;
    const std::vector<int>& stored = Foundation::SaveData::instance()->deliveryAgency();
    // Leaving with any target still open counts as a failure, however many were served.
    if (DeliveredCount(stored) != targetCount) Show(failScreen.Get(), true);

    // On the way to the menu the location manager takes over; otherwise the player returns to free
    // flight and the mission marker comes back.
    if (exitedToMenu) {
        if (auto* location = Game::Systems::PlayerLocationManager::FindInstance()) {
            location->checkForSideMission = true;
            location->FindClosestLocation();
        }
    } else {
        SetFreeFlightPointsActive(true);
        Engine::GameObject* controlled = Game::Systems::Missions::ControlledVehicle::Object();
        // The walking pilot carries the player tag and is not moved under the aircraft root.
        if (controlled != nullptr && !controlled->CompareTag("Player"))
            if (Engine::GameObject* planes = Engine::GameObject::Find(PlanesRoot))
                controlled->transform()->SetParent(planes->transform());
        if (Game::Core::SideMissionMarker* shown = marker.Get()) shown->gameObject()->SetActive(true);
    }

    dialogIndex = -1;
    Unhook();
    Show(ui.Get(), false);
    ShowDropSupply(false);
    for (const auto& target : deliveryMarkers) Show(target.Get(), false);
    ShowCommandPanel(false);
    // Boxes that missed their targets are removed with the mission.
    for (Engine::GameObject* box : Engine::GameObject::FindGameObjectsWithTag(supplyBoxTag)) Engine::Object::Destroy(box);
    if (auto* map = Game::Core::Map::FindInstance()) map->DisableTarget();
    DisableDropSupplyPointer();
    DisableSpeedUpPointer();

    auto* globals = Game::Core::GlobalVariables::FindInstance();
    Game::Control::AircraftInput* aircraft = globals != nullptr ? globals->sideMissionAircraft.Get() : nullptr;
    Engine::GameObject* spawn = SpawnPoint();
    // Measured between the aircraft and its spawn point as they stand now, with exactly 10 still
    // counting as left behind.
    if (aircraft != nullptr && spawn != nullptr &&
        Vector3::Distance(aircraft->transform()->position(), spawn->transform()->position()) <= LeftAtSpawnDistance)
        Engine::Object::Destroy(aircraft->gameObject());
}

void DeliveryAgency::Replay() {
    // Tells StartMission to keep the aircraft stored here and to seat the pilot in it.
    isBeingReplayed = true;
    auto* globals = Game::Core::GlobalVariables::Instance();
    const Engine::GameObject* found = nullptr;
    // The search runs to the end, so of several aircraft with the same name the last one is taken.
    for (const auto& airplane : globals->airplanes)
        if (const Engine::GameObject* candidate = airplane.Get(); candidate && candidate->GetName() == airplaneName)
            found = candidate;
    if (found == nullptr) {
        // Never a seat in a missing aircraft: the player stays on foot.
        isBeingReplayed = false;
        Engine::Log::Warning("No aircraft named '" + airplaneName + "' to replay the delivery with; the player stays on foot", this);
        return;
    }
    if (Game::Control::AircraftInput* previous = globals->sideMissionAircraft.Get())
        Engine::Object::Destroy(previous->transform()->root()->gameObject());
    Engine::GameObject* spawn = SpawnPoint();
    // Without a spawn point the copy appears at the origin, unrotated.
    const Vector3 at = spawn != nullptr ? spawn->transform()->position() : Vector3{};
    const Engine::Quaternion facing = spawn != nullptr ? spawn->transform()->rotation() : Engine::Quaternion::Identity();
    Engine::GameObject* environment = Engine::GameObject::Find("S_Environment");
    Engine::GameObject* copy = Engine::Instantiate(found, at, facing, environment != nullptr ? environment->transform() : nullptr);
    // Must be stored before StartMission runs, which reads it for a replay.
    globals->sideMissionAircraft = copy->GetComponent<Game::Control::AircraftInput>();
    // If the marker is gone when the delay ends, StartMission receives null and looks one up
    // itself.
    Engine::Ref<Game::Core::SideMissionMarker> from = marker;
    ExecuteDelayed([this, from] { StartMission(from.Get()); }, ReplayDelay);
}

// Has to be called before Exit, which chooses its path by this flag; StartMission clears it again.
void DeliveryAgency::EnableExitedToMenu() { exitedToMenu = true; }

void DeliveryAgency::EnableDropSupplyPointer() {
    // This pointer belongs to the general interface, while the speed-up pointer belongs to the
    // mission screen. When the screen is absent the call does nothing.
    if (auto* shell = Game::UI::GeneralInterface::FindInstance()) Show(shell->dropSupplyPointer.Get(), true);
}

void DeliveryAgency::DisableDropSupplyPointer() {
    if (auto* shell = Game::UI::GeneralInterface::FindInstance()) Show(shell->dropSupplyPointer.Get(), false);
}

void DeliveryAgency::EnableSpeedUpPointer() {
    if (auto* screen = Game::UI::MissionInterface::FindInstance()) Show(screen->speedUpPointer.Get(), true);
}

void DeliveryAgency::DisableSpeedUpPointer() {
    if (auto* screen = Game::UI::MissionInterface::FindInstance()) Show(screen->speedUpPointer.Get(), false);
}

void DeliveryAgency::ExecuteDelayed(std::function<void()> e, float delay) { StartCoroutine(DelayedCall(std::move(e), delay)); }

// The function is taken by value, so it lives in the coroutine's own frame through the wait; a
// reference would outlive the caller's object.
Engine::Routine DeliveryAgency::DelayedCall(std::function<void()> e, float delay) {
    co_await Engine::WaitForSeconds(delay);
    // Calling an empty std::function would throw, so a delay without an action simply ends.
    if (e) e();
}

void DeliveryAgency::ShowDialog(int index) {
    if (index <= dialogIndex) return;
    // Advanced before the line is really on screen, so the same line is not queued twice while the
    // panel is hidden.
    dialogIndex = index;
    StartCoroutine(ShowLine(index));
}

Engine::Routine DeliveryAgency::ShowLine(int index) {
    const Foundation::StringArraySO* lines = dialogs.Get();
    if (lines == nullptr || index < 0 || index >= static_cast<int>(lines->value().size())) {
        Engine::Log::Error("The delivery agency has no dialogue line " + std::to_string(index), this);
        co_return;
    }
    // Copied, because the shared list may be replaced during the wait below.
    const std::string line = lines->value()[static_cast<size_t>(index)];
    // The line refuses while another screen hides its panel; offer it again at the end of every frame.
    for (;;) {
        // Looked up on each try, since the interface may appear or be replaced while the line
        // waits.
        Game::Core::TypeWriter* writer = CommandLine();
        if (writer != nullptr && writer->SetText(line)) co_return;
        co_await Engine::WaitForEndOfFrame{};
    }
}

void DeliveryAgency::ShowDialog(int index, float delay, std::function<void()> OnShow) {
    ExecuteDelayed([this, index, OnShow = std::move(OnShow)] {
        // Tested when the delay ends, not when it begins. A line overtaken meanwhile is dropped
        // together with its follow-up, which ends that whole chain.
        if (index <= dialogIndex) return;
        ShowDialog(index);
        if (OnShow) OnShow();
    }, delay);
}

void DeliveryAgency::ShowDialog(Foundation::FloatArraySO* floatArray) {
    if (floatArray == nullptr || floatArray->value().size() < 2) {
        Engine::Log::Error("ShowDialog needs a line index and a delay", this);
        return;
    }
    ShowDialog(static_cast<int>(floatArray->value()[0]), floatArray->value()[1], nullptr);
}

}  // namespace Game::Systems::SideMissions

using Game::Systems::SideMissions::DeliveryAgency;
AERO_TYPE(Game::Systems::SideMissions::DeliveryAgency, "Game.Systems.SideMissions.DeliveryAgency", Engine::Component) {
    t.Field("deliveryMarkers", &DeliveryAgency::deliveryMarkers);
    t.Field("supplyBox", &DeliveryAgency::supplyBox);
    t.Field("ui", &DeliveryAgency::ui);
    t.Field("txt", &DeliveryAgency::txt);
    t.Field("dialogs", &DeliveryAgency::dialogs);
    t.Field("OnAircraftDisconnected", &DeliveryAgency::OnAircraftDisconnected);
    t.Field("spawnLocations", &DeliveryAgency::spawnLocations);
    t.Field("failScreen", &DeliveryAgency::failScreen);
    t.Field("airplaneName", &DeliveryAgency::airplaneName);
    t.Field("dialogIndex", &DeliveryAgency::dialogIndex);
    t.Field("done", &DeliveryAgency::done);
    t.Field("isActive", &DeliveryAgency::isActive);
    t.Field("isBeingReplayed", &DeliveryAgency::isBeingReplayed);
    t.Field("exitedToMenu", &DeliveryAgency::exitedToMenu);
    t.Operation("StartMission", &DeliveryAgency::StartMission);
    t.Operation("DropSupply", &DeliveryAgency::DropSupply);
    t.Operation("OnSuppliesReachTarget", &DeliveryAgency::OnSuppliesReachTarget);
    t.Operation("Exit", &DeliveryAgency::Exit);
    t.Operation("Replay", &DeliveryAgency::Replay);
    t.Operation("EnableExitedToMenu", &DeliveryAgency::EnableExitedToMenu);
    t.Operation("EnableDropSupplyPointer", &DeliveryAgency::EnableDropSupplyPointer);
    t.Operation("DisableDropSupplyPointer", &DeliveryAgency::DisableDropSupplyPointer);
    t.Operation("EnableSpeedUpPointer", &DeliveryAgency::EnableSpeedUpPointer);
    t.Operation("DisableSpeedUpPointer", &DeliveryAgency::DisableSpeedUpPointer);
    // The casts pick one overload each, and the two are registered under different names so that
    // callers by name can tell them apart.
    t.Operation("ShowDialog", static_cast<void (DeliveryAgency::*)(int)>(&DeliveryAgency::ShowDialog));
    t.Operation("ShowDelayedDialog", static_cast<void (DeliveryAgency::*)(Foundation::FloatArraySO*)>(&DeliveryAgency::ShowDialog));
}

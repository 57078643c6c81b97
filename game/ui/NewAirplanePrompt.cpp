/*
 * Searches the catalogue for an aircraft the player does not own but can pay for, and shows its
 * picture for a limited time. The aircraft shown is kept in currentAircraft, which
 * TakePlayerToAircraftSelection later uses to find a selection point. Before that point opens,
 * control goes back to the pilot if something else holds it. The search runs on request only, and
 * the prompt stays away during missions.
 */
#include "game/ui/NewAirplanePrompt.h"

#include <algorithm>

#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/PlayerInput.h"
#include "game/ui/AicraftSelectionSystem.h"
#include "game/ui/AircraftSelections.h"

namespace Game::UI {

using Foundation::Data::Aircraft;

void NewAirplanePrompt::Update() {
    // A debug aid kept in every build: the search on demand.
    if (Engine::Input::GetKeyDown(Engine::KeyCode::H)) {
        Engine::Log::Info("New-aircraft prompt: search asked by the H key");
        SearchForAvailableAirplane();
    }
}

void NewAirplanePrompt::OnDisable() {
    if (Engine::GameObject* root = go.Get()) root->SetActive(false);
}

// Offers the first match in catalogue order, not the cheapest or the best. Without globals or a
// catalogue it does nothing.
void NewAirplanePrompt::SearchForAvailableAirplane() {
    auto* globals = Foundation::GlobalVariables::FindInstance();
    if (globals == nullptr || !globals->aircraftsList) return;
    auto save = Foundation::SaveData::instance();
    const auto& owned = save->unlockedPlanes();
    // A copy: showing the prompt may run code that touches the catalogue.
    const std::vector<Aircraft> catalogue = globals->aircraftsList->value();
    for (const Aircraft& entry : catalogue) {
        // Ownership is matched by name, so an aircraft's catalogue name must equal the one stored
        // in the save.
        if (std::find(owned.begin(), owned.end(), entry.name) != owned.end()) continue;
        // Either currency is enough; an entry is skipped only when both fall short. At a price of
        // 5000 coins or 10 stars, a player with 3000 coins and 12 stars gets the offer.
        if (save->money() < entry.price && save->stars() < entry.priceStar) continue;
        ShowAirplanePrompt(entry);
        return;
    }
}

// During a mission it returns before touching anything, so the previous aircraft and its timer
// stay as they were.
void NewAirplanePrompt::ShowAirplanePrompt(const Aircraft& aircraft) {
    auto* missions = MissionInterface::FindInstance();
    if (missions != nullptr && missions->isInMission) return;
    if (auto* onFoot = CharacterControlInterface::FindInstance())
        if (Engine::Button* select = onFoot->selectAircraft.Get()) select->gameObject()->SetActive(false);
    if (Engine::GameObject* root = go.Get()) root->SetActive(true);
    if (Engine::Image* image = planeImg.Get()) {
        image->sprite = aircraft.image;
        // The width stays and the height follows the picture's proportions: a sizeDelta.x of 300
        // with a 600 by 400 picture gives 300 * 400 / 600 = 200. The test for a width above zero
        // also guards the division.
        Engine::Vector2 pixels;
        Engine::RectTransform* rect = image->rectTransform();
        auto* ui = Engine::UISystem::Current();
        // Without the picture's size (headless, or a picture of no width) the layout's size stays.
        if (rect != nullptr && ui != nullptr && ui->TextureSize(aircraft.image, pixels) && pixels.x > 0)
            rect->sizeDelta.y = rect->sizeDelta.x * pixels.y / pixels.x;
    }
    // Kept as a copy, since the caller's entry belongs to a local catalogue that is gone when the
    // player answers the prompt.
    currentAircraft = aircraft;
    // Every show gets its full time: a newer prompt is not hidden by an older one's timer.
    CancelInvoke("Hide");
    Invoke("Hide", ShowSeconds, [this] { Hide(); });
}

// The prompt is hidden even when no selection point was found, so a press always closes it.
void NewAirplanePrompt::TakePlayerToAircraftSelection() {
    EnableAircraftSelection(currentAircraft);
    Hide();
}

// The order matters: the player leaves the vehicle and the pilot takes control before the point is
// triggered, and the target is selected only after the point has been triggered. Without a point
// nothing changes, so the player is not pulled out of an aircraft for nothing.
void NewAirplanePrompt::EnableAircraftSelection(const Aircraft& targetAircraft) {
    AicraftSelectionSystem* point = FindClosestAircraftSelection(targetAircraft);
    if (point == nullptr) return;
    auto* input = Game::Input::InputSystem::FindInstance();
    Game::Control::IControllable* controlled = input != nullptr ? input->controlObject() : nullptr;
    Engine::GameObject* controlledObject = controlled != nullptr ? controlled->self() : nullptr;
    // The "Player" tag marks the pilot on foot, who needs no handover. With nothing under control
    // the exit event is skipped, but the pilot still receives control.
    if (controlledObject == nullptr || controlledObject->tag() != "Player") {
        if (controlledObject != nullptr && tellPlayerToExitVehicle) tellPlayerToExitVehicle->RaiseEvent();
        auto* globals = Foundation::GlobalVariables::FindInstance();
        auto* pilot = Engine::FindObjectOfType<Game::Core::PlayerInput>();
        if (globals != nullptr && globals->OnControlObjectReceived && pilot != nullptr)
            globals->OnControlObjectReceived->RaiseEvent(pilot);
    }
    point->OnTriggered(point->gameObject());
    point->SelectOption(targetAircraft);
    if (auto* onFoot = CharacterControlInterface::FindInstance()) onFoot->DeactivateInterface();
}

// Gives null only when the selections parent, the pilot or all points are absent; otherwise the
// caller gets some point, even if none offers the aircraft.
AicraftSelectionSystem* NewAirplanePrompt::FindClosestAircraftSelection(const Aircraft& targetAircraft) const {
    AircraftSelections* parent = AircraftSelections::Instance();
    auto* pilot = Engine::FindObjectOfType<Game::Core::PlayerInput>();
    if (parent == nullptr || pilot == nullptr) return nullptr;
    std::vector<AicraftSelectionSystem*> points = parent->GetComponentsInChildren<AicraftSelectionSystem>();
    if (points.empty()) return nullptr;
    const Engine::Vector3 from = pilot->transform()->position();
    // Also the search limit: a point 100000 units away or further never wins by distance.
    float best = 100000;
    AicraftSelectionSystem* answer = nullptr;
    for (AicraftSelectionSystem* point : points) {
        float distance = Engine::Vector3::Distance(point->transform()->position(), from);
        // Distance is tested first, so availability is asked only of points nearer than the best
        // so far. Equal distances keep the earlier point.
        if (distance < best && point->IsAirplaneAvailable(targetAircraft)) {
            best = distance;
            answer = point;
        }
    }
    return answer != nullptr ? answer : points.front();
}

void NewAirplanePrompt::Hide() {
    if (Engine::GameObject* root = go.Get()) root->SetActive(false);
}

}  // namespace Game::UI

using Game::UI::NewAirplanePrompt;
AERO_TYPE(NewAirplanePrompt, "Game.UI.NewAirplanePrompt", Engine::Component) {
    t.Field("planeImg", &NewAirplanePrompt::planeImg);
    t.Field("go", &NewAirplanePrompt::go);
    t.Field("tellPlayerToExitVehicle", &NewAirplanePrompt::tellPlayerToExitVehicle);
    t.Operation("SearchForAvailableAirplane", &NewAirplanePrompt::SearchForAvailableAirplane);
    t.Operation("TakePlayerToAircraftSelection", &NewAirplanePrompt::TakePlayerToAircraftSelection);
    t.Operation("Hide", &NewAirplanePrompt::Hide);
}

/*
 * Drives a flight through two gates: the tower's permission, then an engine failure.
 * InitiateMission starts the engine and chains two lines, after which RequestFlightPermission
 * either grants at once or listens to the tower toggle until EnableRing accepts.
 * WaitForPlayerRetry stops the engine and listens for a restart, which TellToLand answers by
 * stopping it again; LandSuccessful reports a slow landing. Flags keep the grant, the restart
 * subscription and the landing line from happening twice, and OnDestroy drops the subscriptions.
 */
#include "game/missions/Mission2.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/ControlTower.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/ControlledVehicle.h"
#include "game/missions/MissionPointer.h"
#include "game/missions/TimedLanding.h"

namespace Game::Systems::Missions {

namespace {

constexpr float PerfectLandingSpeed = 10;

// Null when no cockpit is found, so both callers test the result before reading it.
Engine::Toggle* TowerToggle() {
    auto* cockpit = Game::UI::AircraftControlInterface::FindInstance();
    return cockpit != nullptr ? cockpit->ctrlTower() : nullptr;
}

}  // namespace

void Mission2::Start() {
    Mission::Start();
    InitiateMission();
}

void Mission2::InitiateMission() {
    Mission::InitiateMission();
    if (Engine::GameObject* controlled = ControlledVehicle::Object())
        if (auto* running = controlled->GetComponentInParent<Game::Control::AircraftEngine>()) running->TurnOnEngine();
    if (auto* cycle = Foundation::TimeCycle::Instance()) cycle->SetTime(11);
    ShowDialog(0, 0, [this] {
        ShowDialog(1, 4, [this] {
            // With the toggle off, this call grants at once and the pointer call after it does
            // nothing, since it wants the toggle on. With the toggle on, this call subscribes and
            // the pointer then appears.
            RequestFlightPermission();
            EnableControlTowerPointer();
        });
    });
}

void Mission2::RequestFlightPermission() {
    Engine::Toggle* tower = TowerToggle();
    // A toggle that is off counts as permission, because EnableRing takes false as the grant. If
    // it is on, or not found, the mission waits for the next change.
    if (tower != nullptr && !tower->isOn()) EnableRing(false);
    else Game::Control::ControlTower::OnToggle().Subscribe(this, &Mission2::EnableRing);
}

void Mission2::EnableRing(bool inactive) {
    // A true value leaves the wait open for a later change. After the grant, further changes still
    // arrive but end here.
    if (ringConsumed || inactive) return;
    Engine::Log::Info("Granted");
    DisableControlTowerPointer();
    ringConsumed = true;
    ExecuteDelayed([this] { OnFlightPermissionGranted.Invoke(); }, 1.5f);
}

void Mission2::EnableControlTowerPointer() {
    Engine::Toggle* tower = TowerToggle();
    if (tower != nullptr && tower->isOn()) MissionPointer::Show(&Game::UI::MissionInterface::controlTowerPointer, true);
}

void Mission2::DisableControlTowerPointer() { MissionPointer::Show(&Game::UI::MissionInterface::controlTowerPointer, false); }
void Mission2::EnableEnginePointer() { MissionPointer::Show(&Game::UI::MissionInterface::enginePointer, true); }
void Mission2::DisableEnginePointer() { MissionPointer::Show(&Game::UI::MissionInterface::enginePointer, false); }

void Mission2::WaitForPlayerRetry(Engine::Collider* airplane) {
    auto* failing = airplane != nullptr ? airplane->gameObject()->GetComponentInParent<Game::Control::AircraftEngine>() : nullptr;
    // A collider with no aircraft engine on it or its parents does not set off the failure.
    if (failing == nullptr) return;
    // Listened to once, however often the zone is entered.
    if (!hasPlayerReachedEmergency)
        if (auto* channel = OnEngineTurnedOn.Get()) channel->OnNotify.Subscribe(this, &Mission2::TellToLand);
    hasPlayerReachedEmergency = true;
    engine = failing;
    // If the channel reports this stop, TellToLand ignores it, because it reacts only to true.
    failing->SetEngineState(false);
}

void Mission2::TellToLand(bool on) {
    if (!on) return;
    ShowDialog(6, 1, nullptr);
    DisableEnginePointer();
    OnEngineFailed.Invoke();
    // Removed after the first restart, so a later restart still has its engine stopped but no
    // longer reaches these listeners.
    OnEngineFailed.RemoveAllListeners();
    // The restarted engine gets a delay of 1 before it is cut. The reference is read when the
    // delay ends, so an aircraft that is gone by then is skipped.
    ExecuteDelayed([this] {
        if (auto* failing = engine.Get()) failing->SetEngineState(false);
    }, 1);
}

void Mission2::LandSuccessful() {
    if (perfectConsumed) return;
    // A speed of exactly 10 passes. At 10.1 the call returns with perfectConsumed still false, so
    // a slower later call can succeed.
    if (ControlledVehicle::Object() == nullptr || ControlledVehicle::Speed() > PerfectLandingSpeed) return;
    perfectConsumed = true;
    ShowDialog(7);
}

void Mission2::FinishMission(bool succeed) {
    if (HoldsBack(LandingTest::OnEveryOutcome, succeed)) return;
    if (TimedLanding::StoppedInTime()) hasThirdStar = true;
    Mission::FinishMission(succeed);
}

void Mission2::OnDestroy() {
    Mission::OnDestroy();
    Game::Control::ControlTower::OnToggle().Unsubscribe(this, &Mission2::EnableRing);
    // TellToLand is subscribed only in the zone, so without a visit there is nothing to remove.
    if (hasPlayerReachedEmergency)
        if (auto* channel = OnEngineTurnedOn.Get()) channel->OnNotify.Unsubscribe(this, &Mission2::TellToLand);
    DisableControlTowerPointer();
}

}  // namespace Game::Systems::Missions

using Game::Systems::Missions::Mission2;
AERO_TYPE(Mission2, "Game.Systems.Missions.Mission2", Game::Systems::Missions::Mission) {
    t.Field("OnFlightPermissionGranted", &Mission2::OnFlightPermissionGranted);
    t.Field("OnEngineTurnedOn", &Mission2::OnEngineTurnedOn);
    t.Field("OnEngineFailed", &Mission2::OnEngineFailed);
    t.Field("engine", &Mission2::engine);
    t.Field("perfectConsumed", &Mission2::perfectConsumed);
    t.Field("ringConsumed", &Mission2::ringConsumed);
    t.Field("hasPlayerReachedEmergency", &Mission2::hasPlayerReachedEmergency);
    t.Operation("RequestFlightPermission", &Mission2::RequestFlightPermission);
    t.Operation("EnableRing", &Mission2::EnableRing);
    t.Operation("EnableControlTowerPointer", &Mission2::EnableControlTowerPointer);
    t.Operation("DisableControlTowerPointer", &Mission2::DisableControlTowerPointer);
    t.Operation("EnableEnginePointer", &Mission2::EnableEnginePointer);
    t.Operation("DisableEnginePointer", &Mission2::DisableEnginePointer);
    t.Operation("WaitForPlayerRetry", &Mission2::WaitForPlayerRetry);
    t.Operation("TellToLand", &Mission2::TellToLand);
    t.Operation("LandSuccessful", &Mission2::LandSuccessful);
}

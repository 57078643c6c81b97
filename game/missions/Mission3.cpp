/*
 * Sets the clock to dusk, freezes it for the flight and gives back the earlier time at the end,
 * while the passengers start walking. InitiateMission saves the time in ogTime before it changes
 * the clock. OnTargetRingReached or ReleaseTime lets the clock run again, FinishMission does so if
 * it is still stopped, and OnDestroy restores the saved time.
 */
#include "game/missions/Mission3.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/TimeCycle.h"
#include "game/player/CharacterMovement.h"

namespace Game::Systems::Missions {

namespace {
// The passengers' walk: a slow step straight ahead.
constexpr float BoardingPace = 0.22f;
}  // namespace

void Mission3::Start() {
    Mission::Start();
    InitiateMission();
}

void Mission3::InitiateMission() {
    Mission::InitiateMission();
    ShowDialog(0, 0, [this] { ShowDialog(1, 6, nullptr); });
    ExecuteDelayed([this] { BoardPassengers(); }, 1);
    auto* cycle = Foundation::TimeCycle::Instance();
    if (cycle == nullptr) return;
    ogTime = cycle->GetTime();
    cycle->SetTime(Dusk);
    // The freeze follows 0.1 after the new time is set. The callback looks the cycle up again, so
    // no pointer has to stay valid over the delay.
    ExecuteDelayed([] {
        if (auto* held = Foundation::TimeCycle::Instance()) held->isTimeStopped = true;
    }, 0.1f);
}

void Mission3::BoardPassengers() {
    for (auto& passenger : passengers)
        if (Game::Core::CharacterMovement* walker = passenger.Get()) walker->SetDirection({0, 0, BoardingPace});
}

void Mission3::OnTargetRingReached() {
    if (auto* cycle = Foundation::TimeCycle::Instance()) {
        cycle->isTimeStopped = false;
        cycle->SetTime(Dusk);
    }
}

void Mission3::ReleaseTime() {
    if (auto* cycle = Foundation::TimeCycle::Instance()) cycle->isTimeStopped = false;
}

void Mission3::FinishMission(bool succeed) {
    auto* cycle = Foundation::TimeCycle::Instance();
    // A clock that is still stopped here was not released during the flight, so a mission that
    // fails early also lets it run again.
    if (cycle != nullptr && cycle->isTimeStopped) OnTargetRingReached();
    Mission::FinishMission(succeed);
}

void Mission3::OnDestroy() {
    Mission::OnDestroy();
    if (auto* cycle = Foundation::TimeCycle::Instance()) {
        cycle->isTimeStopped = false;
        cycle->SetTime(ogTime);
    }
}

}  // namespace Game::Systems::Missions

using Game::Systems::Missions::Mission3;
AERO_TYPE(Mission3, "Game.Systems.Missions.Mission3", Game::Systems::Missions::Mission) {
    t.Field("passengers", &Mission3::passengers);
    t.Field("ogTime", &Mission3::ogTime);
    t.Operation("BoardPassengers", &Mission3::BoardPassengers);
    t.Operation("OnTargetRingReached", &Mission3::OnTargetRingReached);
    t.Operation("ReleaseTime", &Mission3::ReleaseTime);
}

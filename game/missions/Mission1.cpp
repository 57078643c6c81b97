#include "game/missions/Mission1.h"

#include "engine/core/TypeRegistration.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/MissionPointer.h"
#include "game/missions/TimedLanding.h"
#include "game/player/Map.h"

namespace Game::Systems::Missions {

void Mission1::Start() {
    Mission::Start();
    InitiateMission();
}

void Mission1::InitiateMission() {
    Mission::InitiateMission();
    if (auto* cycle = Foundation::TimeCycle::Instance()) cycle->SetTime(11);
    ShowDialog(0);
    ShowDialog(1, 6.5f, [this] { ShowDialog(2, 6.5f, [this] { EnableEnginePointer(); }); });
}

void Mission1::ShowDialog(int index, float delay, std::function<void()> OnShow) {
    if (index == 4 && dialogIndex <= 4) {
        // The caller's callback is moved into the wrapper before OnShow is overwritten, so it
        // still runs, ahead of the pointers; an empty one is skipped.
        OnShow = [this, then = std::move(OnShow)] {
            if (then) then();
            EnableThrottlePointer();
            EnableSteerPointer();
        };
        // The scene's entry is only a placeholder: the words follow the control mode of this run.
        Foundation::StringArraySO* lines = missionDialogs.Get();
        const bool tilt = Foundation::SaveData::instance()->controlModeValue() == Foundation::SaveData::ControlMode::tilt;
        // Entry 4 exists only from five entries up. A shorter or missing array is left alone and
        // the line is still requested.
        if (lines != nullptr && lines->_value.size() > 4) lines->_value[4] = tilt ? TiltLine : JoystickLine;
    } else if (index == 6 && dialogIndex <= 6) {
        OnShow = [this, then = std::move(OnShow)] {
            if (then) then();
            EnableMapPointer();
            Engine::Ref<Mission1> self(this);
            // The map keeps this callback after the call, so it holds a Ref and tests it before
            // use.
            if (auto* map = Game::Core::Map::FindInstance())
                map->OnMapExpansion = [self] {
                    if (self) self->DisableMapPointer();
                };
        };
    }
    Mission::ShowDialog(index, delay, std::move(OnShow));
}

void Mission1::FinishMission(bool succeed) {
    // While the landing is held back, nothing below runs: no star, no base call, and the pointers
    // stay up.
    if (HoldsBack(LandingTest::OnEveryOutcome, succeed)) return;
    // Set ahead of the base call, so the star is already there when the base handles the finish.
    if (TimedLanding::StoppedInTime()) hasThirdStar = true;
    Mission::FinishMission(succeed);
    DisableEnginePointer();
    DisableSteerPointer();
    DisableThrottlePointer();
    DisableDoorPointer();
}

void Mission1::OnDestroy() {
    Mission::OnDestroy();
    DisableDoorPointer();
    DisableEnginePointer();
    DisableSteerPointer();
    DisableThrottlePointer();
    DisableMapPointer();
    if (auto* map = Game::Core::Map::FindInstance()) map->OnMapExpansion = nullptr;
}

void Mission1::EnableEnginePointer() { MissionPointer::Show(&Game::UI::MissionInterface::enginePointer, true); }
void Mission1::DisableEnginePointer() { MissionPointer::Show(&Game::UI::MissionInterface::enginePointer, false); }
void Mission1::EnableThrottlePointer() { MissionPointer::Show(&Game::UI::MissionInterface::throttlePointer, true); }
void Mission1::DisableThrottlePointer() { MissionPointer::Show(&Game::UI::MissionInterface::throttlePointer, false); }
void Mission1::EnableSteerPointer() { MissionPointer::Show(&Game::UI::MissionInterface::steerPointer, true); }
void Mission1::DisableSteerPointer() { MissionPointer::Show(&Game::UI::MissionInterface::steerPointer, false); }
void Mission1::EnableDoorPointer() { MissionPointer::Show(&Game::UI::MissionInterface::doorPointer, true); }
void Mission1::DisableDoorPointer() { MissionPointer::Show(&Game::UI::MissionInterface::doorPointer, false); }
void Mission1::EnableMapPointer() { MissionPointer::Show(&Game::UI::MissionInterface::mapPointer, true); }
void Mission1::DisableMapPointer() { MissionPointer::Show(&Game::UI::MissionInterface::mapPointer, false); }

}  // namespace Game::Systems::Missions

using Game::Systems::Missions::Mission1;
AERO_TYPE(Mission1, "Game.Systems.Missions.Mission1", Game::Systems::Missions::Mission) {
    t.Operation("EnableEnginePointer", &Mission1::EnableEnginePointer);
    t.Operation("DisableEnginePointer", &Mission1::DisableEnginePointer);
    t.Operation("EnableThrottlePointer", &Mission1::EnableThrottlePointer);
    t.Operation("DisableThrottlePointer", &Mission1::DisableThrottlePointer);
    t.Operation("EnableSteerPointer", &Mission1::EnableSteerPointer);
    t.Operation("DisableSteerPointer", &Mission1::DisableSteerPointer);
    t.Operation("EnableDoorPointer", &Mission1::EnableDoorPointer);
    t.Operation("DisableDoorPointer", &Mission1::DisableDoorPointer);
    t.Operation("EnableMapPointer", &Mission1::EnableMapPointer);
    t.Operation("DisableMapPointer", &Mission1::DisableMapPointer);
}

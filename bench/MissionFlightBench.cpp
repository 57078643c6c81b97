// CPU time of one world frame, headless on the authored content, with mission 1 running and its Cessna climbing
// away from the runway (the route, zones, timer and lines live), against the same world with the Cessna flown free.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "EnteredGame.h"
#include "RatioReporter.h"
#include "engine/core/Finds.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Slider.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftThrottleSetter.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/missions/Mission1.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterMovement.h"

namespace {

using BenchSupport::Controlled;
using BenchSupport::Pilot;

// The game entered from the main menu, the pilot in a new Cessna, which then climbs away from the runway.
struct World : BenchSupport::EnteredGame {
    bool ready = false;

    explicit World(bool mission) {
        if (!failure.empty()) return;
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        const Engine::GameObject* cessna = nullptr;
        for (const auto& airplane : globals->airplanes)
            if (airplane && airplane->GetName() == "Cessna 172") cessna = airplane.Get();
        auto* record = rt->assets().Load<Game::Core::MissionData>("assets/missions/mission-01.json");
        Engine::GameObject* environment = Engine::GameObject::Find("S_Environment");
        failure = "the Cessna, the record or the environment";
        if (cessna == nullptr || record == nullptr || environment == nullptr) return;
        Engine::GameObject* copy =
            Engine::Instantiate(cessna, record->playerPosition(), Engine::Quaternion::Identity(), environment->transform());
        auto* aircraft = copy->GetComponent<Game::Control::AircraftInput>();
        Pilot()->GetComponent<Game::Core::CharacterMovement>()->EnterSelectedVehicle(aircraft, true);
        rt->Step();
        failure = "the Cessna boarded: " + std::string(Controlled() != nullptr ? Controlled()->GetName() : "nothing");
        if (Controlled() != copy) return;
        failure = "mission 1";
        if (mission) {
            Game::UI::MissionInterface::Instance()->ingameState = Game::UI::MissionInterface::INGAME_STATE::MISSION;
            globals->missionAircraft = aircraft;
            Foundation::LevelManager::FindInstance()->StartMission(record);
            if (!rt->StepUntil([] { return Engine::FindObjectOfType<Game::Systems::Missions::Mission1>() != nullptr; }, 30))
                return;
        }
        // Off the runway as a pilot does it: the engine, full throttle and the stick held back until it climbs.
        copy->GetComponent<Game::Control::AircraftEngine>()->TurnOnEngine();
        if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance())
            if (auto* setter = cockpit->throttleSetter())
                if (Engine::Slider* throttle = setter->slider.Get()) throttle->SetValue(1);
        auto& keys = rt->System<Engine::InputState>();
        keys.KeyDown(Engine::KeyCode::DownArrow);
        failure = "the Cessna climbing";
        const bool climbing = rt->StepUntil([copy] { return copy->transform()->position().y > 40; }, 60 * 60);
        keys.KeyUp(Engine::KeyCode::DownArrow);
        ready = climbing && Controlled() == copy;
    }
};

void Frames(benchmark::State& state, bool mission) {
    World world(mission);
    if (!world.ready) {
        state.SkipWithError(("no " + world.failure).c_str());
        return;
    }
    for (auto _ : state) world.rt->Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations());
}

void MissionOneInFlight(benchmark::State& state) { Frames(state, true); }
void FreeFlight(benchmark::State& state) { Frames(state, false); }

BENCHMARK(MissionOneInFlight)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(FreeFlight)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunAndPrintRatios(argc, argv, {{"world frame, mission 1 in flight / free flight", "MissionOneInFlight", "FreeFlight"}});
}

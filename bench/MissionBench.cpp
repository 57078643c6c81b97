// A mission's start and the end sequence's reload of the world scenes, headless on the authored content,
// in frames and milliseconds, each beside the same scene operations made straight on the engine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterLoader.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/ui/MenuInterface.h"
#include "tests/support/TempFolder.h"

namespace {

// The base's steps and nothing else.
class BenchMission : public Game::Systems::Missions::Mission {
public:
    void Start() override {
        Mission::Start();
        InitiateMission();
    }
    void InitiateMission() override {
        Mission::InitiateMission();
        // Set after the base's step has returned, so a benchmark that sees it true knows the
        // mission's initiation has run in full. A new mission object starts at false again.
        initiated = true;
    }
    bool initiated = false;
};

// The scene is registered under this index while the record stores it less 4, here 91.
// StartMission gets only the record and must arrive at this scene, so the two numbers have to
// change together.
constexpr int MissionIndex = 95;

// One game booted to the world, shared by every benchmark of the run.
struct World {
    // Declared before the runtime so that it is destroyed after it: the project's scene list and
    // the loaded record both refer to files in this folder.
    TestSupport::TempFolder folder;
    std::unique_ptr<Engine::Runtime> rt;
    Game::Core::MissionData* record = nullptr;
    // Set only once the main menu has shown; when the constructor stops before that it stays null,
    // which is why each benchmark looks at error first.
    Foundation::LevelManager* level = nullptr;
    std::string error;

    World() {
        Write("record.json", R"({"type": "Game.Core.MissionData", "fields": {"_missionName": "Bench", "_id": )" +
                                 std::to_string(MissionIndex - 4) +
                                 R"(, "_playerPosition": [0, 3.2, -450], "_playerRotation": [0, 0, 0]}})");
        // One object with an audio source and the bench mission. The type string must match the
        // name registered at the end of the file, and missionData names the same record file that
        // the constructor loads for StartMission.
        Write("mission.json", R"({"objects": [{"name": "Bench Mission", "components": [{"type": "Engine.AudioSource"},
            {"type": "Bench.BenchMission", "fields": {"missionData": {"asset": ")" +
                                  (folder / "record.json").string() + R"("},
              "OnAircraftConnected": {"asset": "assets/channels/OnAircraftConnect.json"},
              "OnAircraftDisconnected": {"asset": "assets/channels/OnAircraftDisconnect.json"}}}]}]})");
        Engine::RuntimeOptions o;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        // The scene is not part of the authored project, so it is added to the list here, before
        // anything asks for it by index.
        rt->project().scenes.push_back({MissionIndex, "Bench Mission", (folder / "mission.json").string()});
        record = rt->assets().Load<Game::Core::MissionData>((folder / "record.json").string());
        rt->LoadScene(0);
        // This is the runtime's own StepUntil, which tells only whether the condition came to
        // hold; the member of the same name below counts frames.
        if (!rt->StepUntil([] {
                auto* menu = Game::UI::MenuInterface::FindInstance();
                return menu != nullptr && menu->mainMenu && menu->mainMenu->activeInHierarchy();
            }, 900)) {
            error = "the main menu never showed";
            return;
        }
        Foundation::SaveData::instance()->SetHasSubmittedHighRating(true);
        Game::UI::MenuInterface::FindInstance()->PlayGame();
        if (!rt->StepUntil([] { return Pilot() != nullptr && Foundation::LevelManager::FindInstance()->hasEnteredGameEver; }, 1500))
            error = "the world was never entered";
        level = Foundation::LevelManager::FindInstance();
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    // Static so that the captureless lambda in the constructor can call it. It is null whenever no
    // player input is found, as can happen after a mission ends.
    static Engine::GameObject* Pilot() {
        auto* input = Engine::FindObjectOfType<Game::Core::PlayerInput>();
        return input != nullptr ? input->gameObject() : nullptr;
    }
    bool WorldScenesLoaded() const { return rt->IsSceneLoaded(level->missions) && rt->IsSceneLoaded(level->aircrafts); }
    // The pilot in a fresh Cessna made the mission aircraft, as a marker leaves it.
    void Board() {
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        const Engine::GameObject* cessna = nullptr;
        // The loop runs on after a match, so the last airplane of that name is taken.
        for (const auto& airplane : globals->airplanes)
            if (airplane && airplane->GetName() == "Cessna 172") cessna = airplane.Get();
        Engine::GameObject* environment = Engine::GameObject::Find("S_Environment");
        // The same place as _playerPosition in the record, so the pilot boards where the mission
        // puts the player.
        Engine::GameObject* copy = Engine::Instantiate(cessna, Engine::Vector3{0, 3.2f, -450}, Engine::Quaternion::Identity(),
                                                       environment != nullptr ? environment->transform() : nullptr);
        auto* aircraft = copy->GetComponent<Game::Control::AircraftInput>();
        Pilot()->GetComponent<Game::Core::CharacterMovement>()->EnterSelectedVehicle(aircraft, true);
        rt->Step();
        Game::UI::MissionInterface::Instance()->ingameState = Game::UI::MissionInterface::INGAME_STATE::MISSION;
        globals->missionAircraft = aircraft;
    }
    BenchMission* Mission() const { return Engine::FindObjectOfType<BenchMission>(); }
    // Steps until `done`; the frames taken, or -1 when it never held.
    int StepUntil(const std::function<bool()>& done, int maxFrames) {
        // Steps before it asks, so the smallest answer is 1 even if the condition already held;
        // one that comes true during the third step gives 3.
        for (int frames = 1; frames <= maxFrames; ++frames) {
            rt->Step();
            if (done()) return frames;
        }
        return -1;
    }
    // Back to the world with the missions and aircrafts scenes loaded and no mission.
    void Leave() {
        if (BenchMission* mission = Mission()) {
            // EndSequenceReload arrives with its mission already finished as a success. The other
            // callers leave theirs running, and it is ended here as a failure before the unload.
            if (!mission->finished) mission->FinishMission(false, false, false);
            level->UnloadMission();
        }
        // Both parts are needed before the next iteration: a mission still present would satisfy
        // its wait at once, and the world scenes must be loaded for their unloading and reloading
        // to mean anything.
        StepUntil([this] { return Mission() == nullptr && WorldScenesLoaded(); }, 600);
        // A success leaves the pilot in the aircraft, which goes a second later: a new pilot then.
        StepUntil([] { return false; }, 70);
        if (Pilot() == nullptr)
            if (auto* loader = Game::Core::CharacterLoader::FindInstance()) loader->LoadCharacter();
        StepUntil([] { return Pilot() != nullptr; }, 300);
    }
};

// Ended before main returns, while the engine's own statics still stand.
std::unique_ptr<World>& SharedSlot() {
    static std::unique_ptr<World> world;
    return world;
}
World& Shared() {
    // Built by whichever benchmark asks first. The call stands ahead of the measuring loop, so the
    // boot is in no iteration's time.
    if (!SharedSlot()) SharedSlot() = std::make_unique<World>();
    return *SharedSlot();
}

using Clock = std::chrono::steady_clock;

void Report(benchmark::State& state, int frames) {
    // A count of -1 means the last wait ran out. The callers overwrite frames in each iteration,
    // so the counter shows the last iteration and not a mean.
    if (frames < 0) state.SkipWithError("the scenes never arrived");
    state.counters["frames"] = frames;
}

// LevelManager.StartMission until the mission's first frame has run.
void StartMissionToFirstFrame(benchmark::State& state) {
    World& w = Shared();
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    int frames = 0;
    for (auto _ : state) {
        w.Board();
        // Started after Board and read before Leave, so neither boarding nor cleaning up is in the
        // time handed to SetIterationTime.
        auto start = Clock::now();
        w.level->StartMission(w.record);
        // The null test comes first because there is no mission until its scene has loaded. Every
        // frame stepped while waiting belongs to the measured time.
        frames = w.StepUntil([&w] { return w.Mission() != nullptr && w.Mission()->initiated; }, 60);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        w.Leave();
    }
    Report(state, frames);
}

// The same scene operations straight on the engine: the mission scene loaded at once, the two world
// scenes unloaded.
void RawMissionSceneSwap(benchmark::State& state) {
    World& w = Shared();
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    int frames = 0;
    for (auto _ : state) {
        w.Board();
        // StartMission is bypassed here, so the level's mission id is set by hand, outside the
        // timed part; Leave will call UnloadMission on the level just as after a regular start.
        w.level->missionId = MissionIndex;
        auto start = Clock::now();
        w.rt->LoadScene(MissionIndex);
        w.rt->UnloadSceneAsync(w.level->missions);
        w.rt->UnloadSceneAsync(w.level->aircrafts);
        // Waits for the mission alone, as the benchmark above does; the two unloads are requested
        // within the timed part but need not have finished when the clock is read.
        frames = w.StepUntil([&w] { return w.Mission() != nullptr && w.Mission()->initiated; }, 60);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        w.Leave();
    }
    Report(state, frames);
}

// A success without end sound until the missions and aircrafts scenes are loaded again.
void EndSequenceReload(benchmark::State& state) {
    World& w = Shared();
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    int frames = 0;
    for (auto _ : state) {
        w.Board();
        w.level->StartMission(w.record);
        // Also waits until at least one world scene has gone. With both still loaded, the timed
        // wait below would be satisfied after a single frame without any reload.
        w.StepUntil([&w] { return w.Mission() != nullptr && w.Mission()->initiated && !w.WorldScenesLoaded(); }, 60);
        auto start = Clock::now();
        w.Mission()->FinishMission(true, false, false);
        frames = w.StepUntil([&w] { return w.WorldScenesLoaded(); }, 600);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        w.Leave();
    }
    Report(state, frames);
}

// The two asynchronous loads alone, after the same two scenes were unloaded, requested in the same order.
void RawWorldScenesReload(benchmark::State& state) {
    World& w = Shared();
    if (!w.error.empty()) return state.SkipWithError(w.error.c_str());
    int frames = 0;
    for (auto _ : state) {
        // No Board or Leave in this loop: it takes away two scenes and brings the same two back,
        // so each iteration ends with the world scenes loaded as it found them.
        w.rt->UnloadSceneAsync(w.level->missions);
        w.rt->UnloadSceneAsync(w.level->aircrafts);
        // Tests each scene by itself, since the negation of WorldScenesLoaded would hold as soon
        // as one was gone and the other's unload would run into the timed part.
        w.StepUntil([&w] { return !w.rt->IsSceneLoaded(w.level->missions) && !w.rt->IsSceneLoaded(w.level->aircrafts); }, 60);
        auto start = Clock::now();
        w.rt->LoadSceneAsync(w.level->aircrafts);
        w.rt->LoadSceneAsync(w.level->missions);
        frames = w.StepUntil([&w] { return w.WorldScenesLoaded(); }, 600);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    Report(state, frames);
}

// The iteration count is fixed because the library sees only the manual time, while every
// iteration also steps many untimed frames to board and leave; five iterations in three
// repetitions bound the whole run.
BENCHMARK(StartMissionToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(RawMissionSceneSwap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(EndSequenceReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(RawWorldScenesReload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace

AERO_TYPE(BenchMission, "Bench.BenchMission", Game::Systems::Missions::Mission) {}

int main(int argc, char** argv) {
    Engine::Log::SetStderrEnabled(false);
    // The ratios refer to the benchmarks by name, so these strings must change along with the
    // function names registered above.
    int status = RunAndPrintRatios(argc, argv,
                             {{"StartMission to first frame vs raw scene swap", "StartMissionToFirstFrame",
                               "RawMissionSceneSwap"},
                              {"end sequence reload vs raw reload", "EndSequenceReload", "RawWorldScenesReload"}},
                             [] {
                                 std::printf("over the authored content, headless, 1/60 s frames; frames are the "
                                             "counter of each benchmark\n");
                             });
    // Does nothing when no benchmark built the world, for instance when a filter on the command
    // line left them all out.
    SharedSlot().reset();
    return status;
}

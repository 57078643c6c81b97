// Missions 1 to 4 in their authored scenes, started the way a marker starts them, for the rules the
// scripted runs cannot reach: the words of the throttle line, the timer's star, the tower's permission,
// the engine that will not run again, and the clock held at dusk.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftInput.h"
#include "game/missions/ControlledVehicle.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/Mission1.h"
#include "game/missions/Mission2.h"
#include "game/missions/Mission3.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/missions/Timer.h"
#include "game/player/CharacterMovement.h"
#include "game/player/Passenger.h"
#include "game/player/PlayerInput.h"
#include "game/player/WorldPositionTeleporter.h"
#include "game/ui/MenuInterface.h"

namespace {

using Foundation::SaveData;
using Game::Systems::Missions::Mission;
using Game::Systems::Missions::Mission1;
using Game::Systems::Missions::Mission2;
using Game::Systems::Missions::Mission3;
using Game::UI::MissionInterface;

// Boots the game as shipped, with no fixture scene. Start() has to run before Engine() is used, as
// it sets aircraft. Two tests call SetUp and TearDown by hand to play both of their cases in
// separate runtimes.
class MissionsOneToFourTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions o;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        rt->LoadScene(0);
        // PlayGame needs the menu, so the boot is stepped until the main menu is really visible
        // and not merely created.
        ASSERT_TRUE(rt->StepUntil([] {
            auto* menu = Game::UI::MenuInterface::FindInstance();
            return menu != nullptr && menu->mainMenu && menu->mainMenu->activeInHierarchy();
        }, 900));
        // The rating prompt would stop time at the end.
        SaveData::instance()->SetHasSubmittedHighRating(true);
        Game::UI::MenuInterface::FindInstance()->PlayGame();
        // The pilot must be both present and in control, since Start() makes the pilot board
        // straight away.
        ASSERT_TRUE(rt->StepUntil([] {
            auto* level = Foundation::LevelManager::FindInstance();
            return level != nullptr && level->hasEnteredGameEver && Pilot() != nullptr && Controlled() == Pilot();
        }, 1500));
        screen = MissionInterface::FindInstance();
        ASSERT_NE(screen, nullptr);
    }
    // Copes with a runtime already dropped by a test that tore down itself.
    void TearDown() override {
        if (rt != nullptr) SaveData::Reset();
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    static Engine::GameObject* Pilot() {
        auto* input = Engine::FindObjectOfType<Game::Core::PlayerInput>();
        return input != nullptr ? input->gameObject() : nullptr;
    }
    static Engine::GameObject* Controlled() { return Game::Systems::Missions::ControlledVehicle::Object(); }

    // As a marker does: the pilot boards a new Cessna, the mission starts with it and puts it at the record's pose.
    template <typename M>
    M* Start(int id) {
        // M is the mission class expected in the scene and id selects the record; the two have to
        // match, or the wait for M below runs out and null is returned.
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        const Engine::GameObject* cessna = nullptr;
        for (const auto& airplane : globals->airplanes)
            if (airplane && airplane->GetName() == "Cessna 172") cessna = airplane.Get();
        // EXPECT with an explicit return, because ASSERT cannot be used in a function that returns
        // a value.
        EXPECT_NE(cessna, nullptr);
        if (cessna == nullptr) return nullptr;
        // Builds names such as mission-03.json, so it suits ids of a single digit only.
        auto* record = rt->assets().Load<Game::Core::MissionData>("assets/missions/mission-0" + std::to_string(id) + ".json");
        Engine::GameObject* environment = Engine::GameObject::Find("S_Environment");
        Engine::GameObject* copy =
            Engine::Instantiate(cessna, record->playerPosition(), Engine::Quaternion::Identity(), environment->transform());
        aircraft = copy->GetComponent<Game::Control::AircraftInput>();
        Pilot()->GetComponent<Game::Core::CharacterMovement>()->EnterSelectedVehicle(aircraft, true);
        rt->Step();
        screen->ingameState = MissionInterface::INGAME_STATE::MISSION;
        globals->missionAircraft = aircraft;
        Foundation::LevelManager::FindInstance()->StartMission(record);
        // The record holds a true position; the offset converts it to the running world, which may
        // have been shifted.
        Controlled()->transform()->SetPositionAndRotation(
            record->playerPosition() + Game::Systems::WorldPositionTeleporter::offset(), Engine::Quaternion::Identity());
        EXPECT_TRUE(rt->StepUntil([] { return Engine::FindObjectOfType<M>() != nullptr; }, 10));
        // One more step after the mission is found, before the test begins to read it.
        rt->Step();
        return Engine::FindObjectOfType<M>();
    }
    // The typewriter and its label are both optional here; if either is missing the result is
    // "(none)", which matches no expected line.
    std::string Line() const {
        const Game::Core::TypeWriter* writer = screen->commandLine.Get();
        const Engine::Text* label = writer != nullptr ? writer->command.Get() : nullptr;
        return label != nullptr ? label->text : std::string("(none)");
    }
    bool Shown(const Engine::Ref<Engine::GameObject>& object) const { return object && object->activeInHierarchy(); }
    // Shares its name with the namespace, but Engine:: still works inside the class because a name
    // before :: is looked up only among namespaces and types.
    Game::Control::AircraftEngine* Engine() const { return aircraft->GetComponent<Game::Control::AircraftEngine>(); }
    // The toggle means muted: SetIsOn(false) switches the radio on, and SetIsOn(true) switches it
    // off.
    Engine::Toggle* Tower() const { return Game::UI::AircraftControlInterface::FindInstance()->ctrlTower(); }

    std::unique_ptr<Engine::Runtime> rt;
    MissionInterface* screen = nullptr;
    Game::Control::AircraftInput* aircraft = nullptr;
};

// Line 4 follows the control mode of the run, whatever the scene wrote, and a replay reads the mode again.
TEST_F(MissionsOneToFourTest, TheThrottleLineFollowsTheControlModeOfEachRun) {
    auto save = SaveData::instance();
    // Chosen before the start, so that the mission finds it when it begins.
    save->SetControlMode(SaveData::ControlMode::tilt);
    Mission1* mission = Start<Mission1>(1);
    ASSERT_NE(mission, nullptr);
    // Overwrites the line to prove that the mission puts its own text there. The later check of
    // the same entry shows that the array itself is rewritten, not just the text on screen.
    mission->missionDialogs->_value[4] = "whatever the scene says";
    mission->ShowDialog(4, 0.5f, nullptr);
    // Slightly more than the 0.5 s delay of the line.
    rt->StepSeconds(0.6);
    EXPECT_EQ(mission->dialogIndex, 4);
    EXPECT_EQ(Line(), Mission1::TiltLine);
    EXPECT_EQ(mission->missionDialogs->value()[4], Mission1::TiltLine);

    save->SetControlMode(SaveData::ControlMode::joystick);
    // The replay destroys this mission; the Ref shows when it is gone, so the search cannot return
    // the old one.
    Engine::Ref<Mission1> first(mission);
    mission->ReplayMission();
    ASSERT_TRUE(rt->StepUntil([&] { return !first && Engine::FindObjectOfType<Mission1>() != nullptr; }, 120));
    rt->Step();
    Mission1* replay = Engine::FindObjectOfType<Mission1>();
    replay->ShowDialog(4, 0, nullptr);
    rt->StepFrames(2);
    EXPECT_EQ(Line(), Mission1::JoystickLine);
}

// The third star needs the scene's countdown still running when the aircraft stops in the zone.
TEST_F(MissionsOneToFourTest, NoThirdStarOnceTheTimerRanOut) {
    // Each case gets a fresh runtime, since a finished mission cannot show the other outcome.
    for (bool ranOut : {false, true}) {
        SCOPED_TRACE(ranOut ? "ran out" : "in time");
        if (rt == nullptr) SetUp();
        Mission1* mission = Start<Mission1>(1);
        ASSERT_NE(mission, nullptr);
        auto* timer = Engine::FindObjectOfType<Game::Systems::Missions::Timer>();
        ASSERT_NE(timer, nullptr);
        // Replaces the scene's own countdown. After the 3 seconds below, 2 has run out while 600
        // has about 597 left.
        timer->time = ranOut ? 2 : 600;
        rt->StepSeconds(3);
        EXPECT_EQ(timer->isFinished(), ranOut);
        // Ends the mission directly, without a flight, so that the timer is the one thing that
        // differs between the cases.
        mission->FinishMission(true);
        EXPECT_TRUE(mission->finished);
        EXPECT_EQ(mission->hasThirdStar, !ranOut);
        TearDown();
    }
}

// The tower's permission: 1.5 s after line 1 when the radio is already on, else 1.5 s after it is switched
// on; muting afterwards changes nothing.
TEST_F(MissionsOneToFourTest, PermissionComesOnceAndOneAndAHalfSecondsLater) {
    for (bool radioOnBefore : {true, false}) {
        SCOPED_TRACE(radioOnBefore ? "radio already on" : "radio switched on later");
        if (rt == nullptr) SetUp();
        Mission2* mission = Start<Mission2>(2);
        ASSERT_NE(mission, nullptr);
        int granted = 0;
        mission->OnFlightPermissionGranted.AddListener(mission, [&granted] { ++granted; });
        // The route is looked up while inactive, through its parent, and stays hidden until
        // permission is granted.
        Engine::Transform* found = mission->transform()->Find("Route");
        Engine::GameObject* route = found != nullptr ? found->gameObject() : nullptr;
        ASSERT_NE(route, nullptr);
        EXPECT_FALSE(route->activeSelf());
        if (radioOnBefore) Tower()->SetIsOn(false);
        ASSERT_TRUE(rt->StepUntil([&] { return mission->dialogIndex >= 1; }, 600));
        // The pointer asks the player to switch the radio on, so it shows only when the radio is
        // off.
        EXPECT_EQ(Shown(screen->controlTowerPointer), !radioOnBefore);
        if (!radioOnBefore) {
            rt->StepSeconds(3);
            EXPECT_EQ(granted, 0);
            Tower()->SetIsOn(false);
            EXPECT_FALSE(Shown(screen->controlTowerPointer));
        }
        // 1.4 s and then 0.2 s straddle the delay of 1.5 s: nothing granted at 1.4, exactly one
        // grant at 1.6.
        rt->StepSeconds(1.4);
        EXPECT_EQ(granted, 0);
        rt->StepSeconds(0.2);
        EXPECT_EQ(granted, 1);
        EXPECT_TRUE(route->activeSelf());
        // Off and on again, followed by more than another full delay: a countdown restarted by the
        // switch would raise the count to 2.
        Tower()->SetIsOn(true);
        Tower()->SetIsOn(false);
        rt->StepSeconds(2);
        EXPECT_EQ(granted, 1);
        EXPECT_TRUE(route->activeSelf());
        TearDown();
    }
}

// After the failure, every restart shows line 6 a second later and kills the engine again a second later.
TEST_F(MissionsOneToFourTest, ARestartedEngineDiesAgainAfterLineSix) {
    Mission2* mission = Start<Mission2>(2);
    ASSERT_NE(mission, nullptr);
    Game::Control::AircraftEngine* engine = Engine();
    ASSERT_TRUE(engine->engineStarted) << "the mission starts with the engine running";
    rt->StepSeconds(6);
    // Called twice, as a second contact in the zone would do; the repeat must not add a second
    // watch on the engine.
    mission->WaitForPlayerRetry(aircraft->GetComponent<Engine::Collider>());
    mission->WaitForPlayerRetry(aircraft->GetComponent<Engine::Collider>());
    EXPECT_FALSE(engine->engineStarted);
    EXPECT_LT(mission->dialogIndex, 6);

    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart);
        engine->TurnOnEngine();
        // The steps of 0.5 s and 0.6 s lie on either side of the one second: still running at 0.5,
        // stopped at 1.1.
        rt->StepSeconds(0.5);
        EXPECT_TRUE(engine->engineStarted);
        EXPECT_LT(mission->dialogIndex, 6 + restart);
        rt->StepSeconds(0.6);
        EXPECT_EQ(mission->dialogIndex, 6);
        EXPECT_FALSE(engine->engineStarted) << "killed again a second after the restart";
    }
    EXPECT_FALSE(Shown(screen->enginePointer));
}

// The clock stands at dusk through the flight, and the hour before the mission comes back when it goes.
TEST_F(MissionsOneToFourTest, EveningPassengersBoardAndTheHourIsRestored) {
    auto* cycle = Foundation::TimeCycle::Instance();
    ASSERT_NE(cycle, nullptr);
    // Set before the start, because the mission notes the hour it finds and gives that one back.
    cycle->SetTime(14.5f);
    Mission3* mission = Start<Mission3>(3);
    ASSERT_NE(mission, nullptr);
    // The clock runs on until the mission stops it, hence the wider tolerance than for dusk.
    EXPECT_NEAR(mission->ogTime, 14.5f, 0.05f);
    rt->StepSeconds(0.2);
    EXPECT_NEAR(cycle->GetTime(), Mission3::Dusk, 0.01f);
    EXPECT_TRUE(cycle->isTimeStopped);
    // Without passengers at the start, the wait below would succeed at once and prove nothing.
    ASSERT_FALSE(mission->passengers.empty());
    ASSERT_TRUE(rt->StepUntil([] { return Engine::FindObjectOfType<Game::Core::Passenger>() == nullptr; }, 900))
        << "every passenger walks into the aircraft";
    EXPECT_NEAR(cycle->GetTime(), Mission3::Dusk, 0.01f);

    Foundation::LevelManager::FindInstance()->UnloadMission();
    // The hour is checked only once the mission object is gone, as its removal is what restores
    // the clock.
    ASSERT_TRUE(rt->StepUntil([] { return Engine::FindObjectOfType<Mission3>() == nullptr; }, 30));
    EXPECT_FALSE(cycle->isTimeStopped);
    EXPECT_NEAR(cycle->GetTime(), 14.5f, 0.05f);
}

}  // namespace

// The mission base's own rules on a small world built in code: dialogue lines, the landing test, what a
// mission leaves behind when its scene unloads, and the explosion hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/aircraft/AircraftExplosion.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/aircraft/InputReader.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/FloatArraySO.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/StringArraySO.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/missions/TypeWriter.h"
#include "tests/game/missions/FixtureMission.h"
#include "tests/support/Controllable.h"

namespace {

using MissionTests::FixtureMission;

// Most objects here live in the "world" scene, while the mission under test gets its own scene
// from StartMission. A test first takes control of something where it matters, then starts the
// mission, then drives time with Step and StepSeconds.
class MissionBaseTest : public ::testing::Test {
protected:
    // The build index lies four above the mission's id, so index 95 goes with a record whose id is
    // 91.
    static constexpr int FixtureIndex = 95;

    MissionBaseTest() {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        // No project is loaded, so the tags are put in by hand before the objects are built.
        for (const char* tag : {"Water", "S_Core", "S_Planes"}) rt->project().tags.insert(tag);
        Foundation::SaveData::Reset();
        world = rt->CreateScene("world");
        rt->CreateGameObject("Globals", world)->AddComponent<Game::Core::GlobalVariables>();
        BuildScreen();
        Engine::GameObject* inputObject = rt->CreateGameObject("Input System", world);
        // The object stays inactive until its reader is set, so that activation finds the field
        // filled. The screen, the controlled object and the mission are built in the same order.
        inputObject->SetActive(false);
        input = inputObject->AddComponent<Game::Input::InputSystem>();
        input->_inputReader = reader.get();
        inputObject->SetActive(true);
        // Nine lines for the indexes 0 to 8. Each text names its own index, so comparing the text
        // also proves which line was picked.
        dialogs->_value = {"line 0", "line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8"};
        record->_id = FixtureIndex - 4;
    }
    ~MissionBaseTest() override {
        // Save data is static and outlives the runtime, so it is reset at both ends to keep one
        // test's progress out of the next.
        Foundation::SaveData::Reset();
        // The reader, the dialogs, the record and the channels are declared after the runtime and
        // would be destroyed before it. Dropping the runtime here ends the scene objects while
        // what they point to still exists.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    // The mission screen with its dialogue line inside a panel.
    void BuildScreen() {
        Engine::GameObject* screenObject = rt->CreateGameObject("Mission Interface", world);
        screenObject->SetActive(false);
        // The component sits on another object than the root it shows and hides, so hiding the
        // root does not deactivate the component itself.
        screen = screenObject->AddComponent<Game::UI::MissionInterface>();
        Engine::GameObject* root = rt->CreateGameObject("Mission Screen", world);
        panel = rt->CreateGameObject("Command Panel", world);
        panel->transform()->SetParent(root->transform());
        Engine::GameObject* lineObject = rt->CreateGameObject("Command Line", world);
        lineObject->transform()->SetParent(panel->transform());
        line = lineObject->AddComponent<Engine::Text>();
        auto* writer = lineObject->AddComponent<Game::Core::TypeWriter>();
        // Dialogue goes through the writer into this text; the tests read the outcome from `line`.
        writer->command = line;
        Engine::GameObject* failed = rt->CreateGameObject("Failed", world);
        failed->transform()->SetParent(root->transform());
        Engine::GameObject* retryObject = rt->CreateGameObject("Retry", world);
        retryObject->transform()->SetParent(failed->transform());
        retry = retryObject->AddComponent<Engine::Button>();
        Engine::GameObject* reasonObject = rt->CreateGameObject("Reason", world);
        reasonObject->transform()->SetParent(failed->transform());
        reason = reasonObject->AddComponent<Engine::Text>();
        screen->_interface = root;
        screen->commandLine = writer;
        screen->missionFailed = failed;
        screen->retry = retry;
        screen->failureReason = reason;
        screenObject->SetActive(true);
        // The screen gets its first frame before a mission can use it.
        rt->Step();
    }

    // The controlled object: the pilot when tagged "Player", an aircraft otherwise; `speed` along z, `grounded`
    // false gives it a wheel in the air.
    Engine::GameObject* Control(const std::string& name, bool pilot, float speed = 0, bool grounded = true) {
        Engine::GameObject* go = rt->CreateGameObject(name, world);
        go->SetActive(false);
        if (pilot) go->SetTag("Player");
        auto* body = go->AddComponent<Engine::Rigidbody>();
        // Gravity would change the velocity while StartMission steps the world, and the landing
        // test depends on the exact speed.
        body->useGravity = false;
        auto* physics = go->AddComponent<Foundation::AircraftPhysics>();
        // An aircraft with no wheels at all counts as grounded in these tests; a single wheel that
        // touches nothing makes it airborne.
        if (!grounded) {
            Engine::GameObject* wheel = rt->CreateGameObject("Wheel", world);
            wheel->transform()->SetParent(go->transform());
            physics->wheels.push_back(wheel->AddComponent<Engine::WheelCollider>());
        }
        if (!pilot) go->AddComponent<Game::Control::AircraftExplosion>();
        auto* controllable = go->AddComponent<TestSupport::Controllable>();
        go->SetActive(true);
        body->SetVelocity({0, 0, speed});
        // Taking control does not destroy the object controlled before. It stays in the world, so
        // a test can still look at the aircraft after the pilot has taken over.
        input->SetControlObject(controllable);
        return go;
    }

    // A fixture mission alone in a scene of its own, initiated at its first frame.
    FixtureMission* StartMission() {
        // A scene apart from the world lets Unload remove the mission while the screen and the
        // aircraft live on. Tests that start a second mission unload the first one before it,
        // since both scenes take the same build index.
        Engine::Scene* scene = rt->CreateScene("Mission Fixture", FixtureIndex);
        Engine::GameObject* go = rt->CreateGameObject("Fixture Mission", scene);
        go->SetActive(false);
        auto* mission = go->AddComponent<FixtureMission>();
        mission->missionData = record.get();
        mission->missionDialogs = dialogs.get();
        mission->OnAircraftConnected = connected.get();
        mission->OnAircraftDisconnected = disconnected.get();
        go->SetActive(true);
        rt->Step();
        // Exactly one: FixtureMission::Start initiates by itself, so a base Start that also did so
        // would bring the count to 2.
        EXPECT_EQ(mission->initiations, 1);
        return mission;
    }

    // The unload is asynchronous and the step gives it a frame to finish. The mission pointer must
    // not be used afterwards.
    void Unload(FixtureMission* mission) {
        rt->UnloadSceneAsync(mission->gameObject()->scene());
        rt->Step();
    }

    std::shared_ptr<Engine::CapturingLogSink> log = std::make_shared<Engine::CapturingLogSink>();
    // Declared before the runtime, so messages are captured from its creation through its
    // teardown.
    Engine::Log::SinkHandle sink{log};
    std::unique_ptr<Engine::Runtime> rt;
    std::unique_ptr<Game::Input::InputReader> reader = std::make_unique<Game::Input::InputReader>();
    std::unique_ptr<Foundation::StringArraySO> dialogs = std::make_unique<Foundation::StringArraySO>();
    std::unique_ptr<Game::Core::MissionData> record = std::make_unique<Game::Core::MissionData>();
    std::unique_ptr<Foundation::Events::EventChannel> connected = std::make_unique<Foundation::Events::EventChannel>();
    std::unique_ptr<Foundation::Events::EventChannel> disconnected = std::make_unique<Foundation::Events::EventChannel>();
    Engine::Scene* world = nullptr;
    Game::UI::MissionInterface* screen = nullptr;
    Game::Input::InputSystem* input = nullptr;
    Engine::GameObject* panel = nullptr;
    Engine::Text* line = nullptr;
    Engine::Button* retry = nullptr;
    Engine::Text* reason = nullptr;
};

TEST_F(MissionBaseTest, LinesOnlyMoveForwardAndWaitForAHiddenPanel) {
    FixtureMission* mission = StartMission();
    EXPECT_EQ(mission->dialogIndex, -1);

    mission->ShowDialog(5);
    EXPECT_EQ(line->text, "line 5") << "shown at once";
    mission->ShowDialog(3);
    EXPECT_EQ(line->text, "line 5") << "a lower line is dropped";
    EXPECT_EQ(mission->dialogIndex, 5);

    int followUps = 0;
    mission->ShowDialog(5, 2, [&followUps] { ++followUps; });
    // The wait outlasts the two second delay, so the untouched counter means that the call was
    // dropped and is not merely pending.
    rt->StepSeconds(2.5);
    EXPECT_EQ(line->text, "line 5");
    EXPECT_EQ(followUps, 0) << "an equal line shown already: no line, no follow-up";

    // The delayed form from a scene value: index 6 after 0.5 s.
    Foundation::FloatArraySO delayed;
    delayed._value = {6.9f, 0.5f};
    mission->ShowDialog(&delayed);
    // The two waits lie on either side of the 0.5 s delay: at 0.3 s the old line still stands, at
    // 0.6 s the new one shows.
    rt->StepSeconds(0.3);
    EXPECT_EQ(line->text, "line 5");
    rt->StepSeconds(0.3);
    EXPECT_EQ(line->text, "line 6");

    // Another screen hides the panel: the line waits and shows once the panel is back.
    panel->SetActive(false);
    mission->ShowDialog(7);
    rt->StepFrames(3);
    EXPECT_EQ(line->text, "line 6");
    EXPECT_EQ(mission->dialogIndex, 7) << "queued lines count as shown for the order";
    panel->SetActive(true);
    rt->Step();
    EXPECT_EQ(line->text, "line 7");

    // After the end no line shows, but a pending follow-up still runs.
    mission->ShowDialog(8, 1, [&followUps] { ++followUps; });
    mission->FinishMission(false, false, false);
    rt->StepSeconds(1.5);
    EXPECT_EQ(line->text, "line 7");
    EXPECT_EQ(followUps, 1);
}

// An aircraft faster than 5 has its success held back. The one-flag form also wants it on the
// ground, the longer forms look at speed alone, and a false second flag skips the test. The pilot
// on foot passes at any speed.
TEST_F(MissionBaseTest, LandingTestByFormSpeedAndGround) {
    enum class Form { OneFlag, TwoFlags, ThreeFlags, ThreeFlagsUnchecked };
    struct Case {
        const char* name;
        Form form;
        bool pilot;
        float speed;
        bool grounded;
        bool ends;
    };
    // Speeds 4 and 6 lie on either side of the limit. At 4 in the air the one-flag form holds the
    // success back while the two-flag form lets it through, which shows that only the former asks
    // about the ground.
    const Case cases[] = {
        {"one flag, 4, grounded", Form::OneFlag, false, 4, true, true},
        {"one flag, 4, airborne", Form::OneFlag, false, 4, false, false},
        {"one flag, 6, grounded", Form::OneFlag, false, 6, true, false},
        {"one flag, 6, airborne", Form::OneFlag, false, 6, false, false},
        {"two flags, 4, airborne", Form::TwoFlags, false, 4, false, true},
        {"two flags, 6, grounded", Form::TwoFlags, false, 6, true, false},
        {"three flags, 4, airborne", Form::ThreeFlags, false, 4, false, true},
        {"three flags, 6, grounded", Form::ThreeFlags, false, 6, true, false},
        {"three flags unchecked, 6, airborne", Form::ThreeFlagsUnchecked, false, 6, false, true},
        {"the pilot on foot, running", Form::OneFlag, true, 6, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Control comes before StartMission so that the mission finds this case's object already
        // controlled when it starts.
        Control(std::string("Controlled ") + c.name, c.pilot, c.speed, c.grounded);
        FixtureMission* mission = StartMission();
        switch (c.form) {
            case Form::OneFlag: mission->FinishMission(true); break;
            case Form::TwoFlags: mission->FinishMission(true, true); break;
            case Form::ThreeFlags: mission->FinishMission(true, true, false); break;
            case Form::ThreeFlagsUnchecked: mission->FinishMission(true, false, false); break;
        }
        EXPECT_EQ(mission->finished, c.ends);
        EXPECT_EQ(screen->isInMission, !c.ends) << "cleared by every call that passes the test";
        // The static test answers for the object controlled now and ignores the ground in this
        // mode: an aircraft at 4 in the air is not held back, one at 6 on the ground is.
        EXPECT_EQ(Game::Systems::Missions::Mission::HoldsBack(Game::Systems::Missions::Mission::LandingTest::OnSuccess, true),
                  !c.pilot && c.speed > 5);

        // A failure is never held back by the base; a later call only clears the flag again.
        mission->FinishMission(false);
        // Cases that were held back end here; the others were finished by the first call and stay
        // so.
        EXPECT_TRUE(mission->finished);
        // Set by hand because the call above has already cleared it; otherwise the next check
        // would prove nothing.
        screen->isInMission = true;
        mission->FinishMission(false);
        EXPECT_FALSE(screen->isInMission);
        Unload(mission);
    }
}

TEST_F(MissionBaseTest, ADelayedLineDiesWithTheMissionScene) {
    Control("Aircraft", false);
    FixtureMission* mission = StartMission();
    bool followedUp = false;
    mission->ShowDialog(2, 5, [&followedUp] { followedUp = true; });
    rt->StepSeconds(1);
    Unload(mission);
    // One second before the unload and six after it exceed the five second delay, so a timer that
    // survived the scene would have fired by now.
    rt->StepSeconds(6);
    EXPECT_NE(line->text, "line 2");
    EXPECT_FALSE(followedUp);
}

// The screen belongs to the world scene and outlives both missions, so its retry button is where a
// listener of the first one could linger.
TEST_F(MissionBaseTest, RetryAfterAnUnloadReachesOnlyTheLiveMission) {
    Control("Aircraft", false);
    FixtureMission* gone = StartMission();
    gone->FinishMission(false);
    Unload(gone);
    FixtureMission* live = StartMission();
    live->FinishMission(false);
    // Out of the game the failed screen stays hidden; shown here so that its button can be pressed.
    screen->_interface->SetActive(true);
    screen->missionFailed->SetActive(true);
    // Drops what the two missions logged while starting and failing, leaving only the records of
    // the button press.
    log->Clear();
    retry->Press();
    EXPECT_TRUE(live->isBeingReplayed);
    int replays = 0;
    // A mission that answers the button logs one such message, so a count of 2 would mean that
    // both missions had answered.
    for (const Engine::LogRecord& record : log->Records())
        if (record.text.find("to replay the mission with") != std::string::npos) ++replays;
    EXPECT_EQ(replays, 1) << "the unloaded mission's listener does nothing";
    EXPECT_EQ(log->Count(Engine::LogLevel::Exception), 0u);
}

TEST_F(MissionBaseTest, TheExplosionIsHookedOnceAndFailsWithItsReason) {
    Engine::GameObject* aircraft = Control("Aircraft", false);
    auto* explosion = aircraft->GetComponent<Game::Control::AircraftExplosion>();
    FixtureMission* mission = StartMission();
    // Starting the mission is enough to hook the aircraft already under control, with two
    // listeners. If each of the two raises below added its pair again, the count would be 6.
    EXPECT_EQ(explosion->OnAircraftExplosion.ListenerCount(), 2u);
    connected->RaiseEvent();
    connected->RaiseEvent();
    EXPECT_EQ(explosion->OnAircraftExplosion.ListenerCount(), 2u) << "reconnecting adds nothing";

    // The pilot has no explosion: connecting it leaves the aircraft's hook alone.
    Control("Pilot", true);
    connected->RaiseEvent();
    EXPECT_EQ(mission->e.Get(), explosion);

    explosion->OnAircraftExplosion.Raise();
    EXPECT_TRUE(mission->finished);
    EXPECT_EQ(reason->text, "Your aircraft has taken too much damage!");
    // Both listeners are still attached after the first explosion, so this raise reaches a mission
    // that has already ended.
    explosion->OnAircraftExplosion.Raise();
    EXPECT_TRUE(mission->finished) << "a second explosion finds the mission finished";

    // The pilot is in control by now, yet the listeners leave the aircraft: the mission unhooks
    // what it had hooked and does not go by the current control object.
    disconnected->RaiseEvent();
    EXPECT_EQ(explosion->OnAircraftExplosion.ListenerCount(), 0u);
}

}  // namespace

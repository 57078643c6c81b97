// The side-mission prompt on the walking pilot's small world: which prompt a yes leads to, and the jump to
// the nearest start location.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/ui/Button.h"
#include "game/missions/MissionInterface.h"
#include "game/missions/SideMissionPrompt.h"
#include "tests/support/PilotFixture.h"
#include "tests/support/InterfaceSounds.h"

namespace {

using Engine::GameObject;
using Engine::Vector3;
using Game::Systems::SideMissions::SideMissionPrompt;

// Drives a SideMissionPrompt by invoking its buttons' click events and reads the result from three
// places: which panels are active, where the pilot stands and how many clicks sounded. Each test
// places the pilot first, then calls Prompt to build the panels and locations, because the jump
// moves that pilot. The mission screen's isInMission flag decides whether a yes jumps at once or
// asks again. Time moves only when a test steps the runtime, so checks placed straight after a
// press cover what happens within that call.
constexpr double Frame = 1.0 / 60;

// The prompt with both prompts, their buttons and the overlay hidden; start locations at the given points,
// location n turned 10 n degrees.
struct SideMissionPromptTest : PlayerTests::PilotFixture {
    SideMissionPrompt* prompt = nullptr;
    Game::UI::MissionInterface* screen = nullptr;
    TestSupport::PlayCounter clicks;

    GameObject* Hidden(const std::string& name) {
        GameObject* go = rt->CreateGameObject(name);
        go->SetActive(false);
        return go;
    }
    Engine::Button* ButtonIn(GameObject* parent, const std::string& name) {
        GameObject* go = rt->CreateGameObject(name);
        go->transform()->SetParent(parent->transform());
        return go->AddComponent<Engine::Button>();
    }
    // The prompt's object stays inactive until the panels, buttons and locations are assigned, so
    // that code run on activation finds them. The single step at the end lets the new objects take
    // part in a frame before a test uses them.
    void Prompt(const std::vector<Vector3>& points) {
        clicks.source = TestSupport::MakeInterfaceSounds(*rt)->click.Get();
        screen = rt->CreateGameObject("Mission Interface")->AddComponent<Game::UI::MissionInterface>();
        GameObject* go = Hidden("Side Mission Prompt");
        prompt = go->AddComponent<SideMissionPrompt>();
        prompt->sideMissionPrompt = Hidden("Go To Side Mission");
        prompt->abandonMissionPrompt = Hidden("Abandon Mission");
        prompt->teleportingToSideMission = Hidden("Teleporting");
        prompt->pYes = ButtonIn(prompt->sideMissionPrompt.Get(), "Yes");
        prompt->pNo = ButtonIn(prompt->sideMissionPrompt.Get(), "No");
        prompt->aYes = ButtonIn(prompt->abandonMissionPrompt.Get(), "Yes");
        prompt->aNo = ButtonIn(prompt->abandonMissionPrompt.Get(), "No");
        for (size_t n = 0; n < points.size(); ++n) {
            GameObject* location = Object("Location " + std::to_string(n), points[n]);
            // The yaw tells the locations apart after a jump: location 1 leaves the pilot facing
            // 10 degrees, location 2 would give 20.
            location->transform()->SetEulerAngles({0, 10.0f * static_cast<float>(n), 0});
            prompt->locations.emplace_back(location->transform());
        }
        go->SetActive(true);
        Steps(1);
    }
    // A press, then time for its click to end, so that the next press sounds again.
    void Press(const Engine::Ref<Engine::Button>& button) {
        button->onClick.Invoke();
        clicks.Poll();
    }
    // Twelve frames at 60 per second, time enough for a delayed effect to show before a test
    // claims that nothing happened.
    void Settle() { rt->StepSeconds(0.2, Frame); }
};

TEST_F(SideMissionPromptTest, YesInFreeFlightLeavesTheAircraftAndJumpsToTheNearestLocationAtOnce) {
    ControlThroughInputSystem();
    Pilot({0, 0, 0});
    PilotTakesControl();
    Game::Control::AircraftInput* plane = Fly();
    ASSERT_EQ(system->controlObject(), plane);
    // From the origin the distances are 5000, about 310 and 3000, so the middle entry is nearest.
    // Neither the first nor the last entry would satisfy the position check.
    Prompt({{5000, 0, 0}, {80, 0, 300}, {-3000, 0, 0}});

    prompt->ShowPrompt();
    EXPECT_TRUE(prompt->sideMissionPrompt->activeSelf());
    Press(prompt->pYes);
    EXPECT_FALSE(prompt->sideMissionPrompt->activeSelf());
    EXPECT_FALSE(prompt->abandonMissionPrompt->activeSelf());
    EXPECT_FALSE(movement->isInVehicle);
    EXPECT_EQ(system->controlObject(), pilotInput) << "control is back with the pilot in the same call";
    EXPECT_NEAR(Vector3::Distance(Feet(), {80, 0, 300}), 0, 1e-3f);
    EXPECT_NEAR(movement->transform()->eulerAngles().y, 10, 1e-3f);
    EXPECT_EQ(clicks.Poll(), 1);
    // The overlay shows for half a second of game time.
    EXPECT_TRUE(prompt->teleportingToSideMission->activeSelf());
    // The two waits end at 0.45 s and 0.55 s, about three frames on either side of the half
    // second.
    rt->StepSeconds(0.45, Frame);
    EXPECT_TRUE(prompt->teleportingToSideMission->activeSelf());
    rt->StepSeconds(0.1, Frame);
    EXPECT_FALSE(prompt->teleportingToSideMission->activeSelf());
}

TEST_F(SideMissionPromptTest, WithEveryLocationBeyondTheSearchDistanceTheFirstIsTaken) {
    Pilot({0, 0, 0});
    // The last location is the nearest of the three, yet the jump goes to the first, which is the
    // farthest. Together with the move to 99998 below, this pins the search limit between 99998
    // and 99999.5.
    Prompt({{150000, 0, 0}, {0, 0, 100000}, {-99999.5f, 0, 0}});
    prompt->TeleportToClosestSideMissionLocation();
    // The tolerance is wider than elsewhere because neighbouring floats near 150000 lie about
    // 0.016 apart.
    EXPECT_NEAR(Vector3::Distance(Feet(), {150000, 0, 0}), 0, 1e-1f);
    // One location within the distance wins over the first.
    movement->transform()->SetPosition({0, 0, 0});
    prompt->locations[2]->SetPosition({-99998, 0, 0});
    prompt->TeleportToClosestSideMissionLocation();
    EXPECT_NEAR(Vector3::Distance(Feet(), {-99998, 0, 0}), 0, 1e-1f);
}

TEST_F(SideMissionPromptTest, DuringAMissionYesAsksFirstAndNoClosesEitherPrompt) {
    Pilot({0, 0, 0});
    Prompt({{50, 0, 0}});
    // This flag alone separates this case from the free-flight one, where the same yes jumps at
    // once.
    screen->isInMission = true;
    prompt->ShowPrompt();
    Press(prompt->pYes);
    Settle();
    EXPECT_FALSE(prompt->sideMissionPrompt->activeSelf());
    EXPECT_TRUE(prompt->abandonMissionPrompt->activeSelf());
    EXPECT_FALSE(prompt->teleportingToSideMission->activeSelf());
    EXPECT_NEAR(Vector3::Distance(Feet(), {0, 0, 0}), 0, 1e-3f) << "nothing moves before the answer";
    Press(prompt->aNo);
    Settle();
    EXPECT_FALSE(prompt->abandonMissionPrompt->activeSelf());
    prompt->ShowPrompt();
    Press(prompt->pNo);
    EXPECT_FALSE(prompt->sideMissionPrompt->activeSelf());
    EXPECT_FALSE(prompt->abandonMissionPrompt->activeSelf());
    EXPECT_NEAR(Vector3::Distance(Feet(), {0, 0, 0}), 0, 1e-3f);
    // One click for each of the three presses; the counter keeps a running total across the polls
    // inside Press.
    EXPECT_EQ(clicks.Poll(), 3);
}

}  // namespace

/*
 * Drives the location manager in a small built world made of a pilot, numbered spawn points and a
 * mission label. Tests write completed missions or a last place into the shared save, call the
 * manager or let its clock run, then read back the pilot's feet, the saved pair and the label.
 * Spawns creates the manager, so it has to run before a test touches that pointer. The teleport
 * tests build on the same fixture and add numbered markers and an input system.
 */
#include <cmath>
#include <limits>

#include "tests/support/PilotFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputReader.h"
#include "game/aircraft/InputSystem.h"
#include "game/missions/DeliveryAgency.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionData.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerLocationManager.h"
#include "game/player/WorldPositionTeleporter.h"
#include "game/ui/GeneralInterface.h"
#include "tests/support/IdleMission.h"

using namespace Engine;
using Game::Systems::PlayerLocationManager;
using Game::Systems::WorldPositionTeleporter;

namespace PlayerTests {
namespace {

// A spawn list of `count` points, point n at (100 n, 0, 0) facing 10 n degrees; the next-mission label.
struct PlayerLocationManagerTest : PilotFixture {
    PlayerLocationManager* manager = nullptr;
    Text* label = nullptr;

    void Spawns(int count) {
        GameObject* root = Object("Player Locations", {});
        for (int n = 1; n <= count; ++n) {
            GameObject* point = Object("Spawn " + std::to_string(n), {100.0f * n, 0, 0});
            point->transform()->SetEulerAngles({0, 10.0f * n, 0});
            point->transform()->SetParent(root->transform());
        }
        manager = root->AddComponent<PlayerLocationManager>();
        auto* shell = rt->CreateGameObject("Shell")->AddComponent<Game::UI::GeneralInterface>();
        label = rt->CreateGameObject("Next Mission")->AddComponent<Text>();
        shell->nextMissionText = label;
        // This first step already sets the label and, if a pilot exists, saves the nearest point.
        // A test that wants that first save calls Pilot before Spawns.
        Steps(1);
    }
    // Replaces the whole record instead of adding to it. An id counts as completed by being
    // present: the value 3 here and the value 1 in the first test are treated alike.
    void Completed(std::initializer_list<int> ids) {
        auto save = Foundation::SaveData::instance();
        save->missions().Clear();
        for (int id : ids) save->missions()[id] = 3;
        save->Save();
    }
    // Element 0 is the position, element 1 the Euler angles in degrees.
    std::array<Vector3, 2> Saved() { return Foundation::SaveData::instance()->lastestPlayerLoc(); }
};

TEST_F(PlayerLocationManagerTest, TheNextMissionIsTheSmallestIdNotCompleted) {
    Spawns(1);
    struct Case {
        std::vector<int> done;
        int next;
    };
    // A gap wins over the highest id, so 1, 2, 4 gives 3. Ids below 1 are passed over, and twenty
    // completed missions give 21, with no wrap at this stage.
    const Case cases[] = {{{}, 1},        {{2, 3}, 1},     {{1, 2, 4}, 3},   {{3, 1, 2}, 4},
                          {{0, -4, 1}, 2}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 21}};
    for (const Case& c : cases) {
        auto save = Foundation::SaveData::instance();
        save->missions().Clear();
        for (int id : c.done) save->missions()[id] = 1;
        manager->UpdateMissionID();
        EXPECT_EQ(manager->missionId, c.next) << testing::PrintToString(c.done);
    }
}

TEST_F(PlayerLocationManagerTest, TheFirstPlacementOfARunUsesTheNextMissionsSpawnPointThenTheSavedOne) {
    Completed({1, 2, 3});
    Foundation::SaveData::instance()->SetLastestPlayerLoc({Vector3{5, 5, 5}, Vector3{}});
    Spawns(21);
    Pilot({-50, 0, 0});
    manager->UpdateMissionID();
    manager->SetPlayerLocation();
    EXPECT_NEAR(Vector3::Distance(Feet(), {400, 0, 0}), 0, 1e-3f) << "mission 4's point, whatever was saved";
    EXPECT_NEAR(Saved()[0].x, 400, 1e-3f);
    EXPECT_NEAR(movement->transform()->eulerAngles().y, 40, 1e-3f);
    // Written after the first placement, because that placement overwrites the save with point 4.
    // The second call no longer goes by the mission and lands on x = 5, z = 5.
    Foundation::SaveData::instance()->SetLastestPlayerLoc({Vector3{5, 0, 5}, Vector3{0, 90, 0}});
    manager->SetPlayerLocation();
    EXPECT_NEAR(Vector3::Distance(Feet(), {5, 0, 5}), 0, 1e-3f);
}

TEST_F(PlayerLocationManagerTest, UnusableSavedPositionsAndShortListsFallBackWithoutCrashing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Vector3 saved : {Vector3{}, Vector3{nan, 0, 0}, Vector3{0, inf, 0}}) {
        NewWorld();
        Spawns(3);
        Pilot({-50, 0, 0});
        // Marks the first placement as done, so that the saved place is consulted. A zero vector
        // counts as no saved place, just like a NaN or infinite coordinate, and the pilot lands on
        // point 1 at x = 100.
        manager->hasSpawnedThisSession = true;
        Foundation::SaveData::instance()->SetLastestPlayerLoc({saved, Vector3{}});
        manager->SetPlayerLocation();
        EXPECT_NEAR(Vector3::Distance(Feet(), {100, 0, 0}), 0, 1e-3f);
    }
    // All twenty done: mission 21's entry is past the end of three, so the last one.
    Completed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    manager->hasSpawnedThisSession = false;
    manager->UpdateMissionID();
    manager->SetPlayerLocation();
    EXPECT_NEAR(Vector3::Distance(Feet(), {300, 0, 0}), 0, 1e-3f);
    // No spawn points: neither the save nor the pilot move.
    NewWorld();
    Spawns(0);
    Pilot({-50, 0, 0});
    const std::string before = Foundation::SaveData::instance()->ToText();
    manager->SetPlayerLocation();
    manager->FindClosestLocation();
    EXPECT_EQ(Foundation::SaveData::instance()->ToText(), before);
    EXPECT_NEAR(Vector3::Distance(Feet(), {-50, 0, 0}), 0, 1e-3f);
}

TEST_F(PlayerLocationManagerTest, TheLabelChangesOnlyWhenTheNextMissionDoesAndThenSavesTheNearestPoint) {
    // Placed before the manager exists, so that its first check finds the pilot. Point 3 is about
    // 14 away and point 2 about 91, so x = 300 and a yaw of 30 are saved.
    Pilot({290, 0, 10});
    Spawns(5);
    EXPECT_EQ(label->text, "Mission 1");
    EXPECT_NEAR(Saved()[0].x, 300, 1e-3f);
    EXPECT_NEAR(Saved()[1].y, 30, 1e-3f);
    // The pilot moves on: nothing is saved while the next mission stays the same.
    movement->transform()->SetPosition({110, 0, 0});
    rt->StepSeconds(2.5);
    EXPECT_NEAR(Saved()[0].x, 300, 1e-3f);
    Completed({1});
    // Leaves half a second until the next check: 0.4 s falls short of it, 0.6 s in all goes past.
    // The pilot at 110 is then nearest to point 1, which replaces the saved 300.
    manager->waitTime = 0.5f;
    rt->StepSeconds(0.4);
    EXPECT_EQ(label->text, "Mission 1") << "checked once a second";
    rt->StepSeconds(0.2);
    EXPECT_EQ(label->text, "Mission 2");
    EXPECT_NEAR(Saved()[0].x, 100, 1e-3f);
    // While a mission holds the saved place, the label still follows.
    manager->shouldUpdate = false;
    movement->transform()->SetPosition({500, 0, 0});
    Completed({1, 2});
    rt->StepSeconds(1.1);
    EXPECT_EQ(label->text, "Mission 3");
    EXPECT_NEAR(Saved()[0].x, 100, 1e-3f);
}

TEST_F(PlayerLocationManagerTest, AfterAWorldShiftTheSaveHoldsTruePositionsAndRespawnsLandOnThem) {
    Spawns(5);
    Pilot({-690, 0, 5});
    // The world has shifted once: spawn point n now stands at 100 n - 1000.
    WorldPositionTeleporter::offset() = {-1000, 0, 0};
    // The root is moved by hand to match the offset, so spawn 3 stands at 300 - 1000 = -700, about
    // 11 from the pilot. Saving takes the offset out to get 300, and placing adds it again to
    // reach -700.
    rt->FindObjectByName("Player Locations")->transform()->SetPosition(WorldPositionTeleporter::offset());
    manager->FindClosestLocation();
    EXPECT_NEAR(Vector3::Distance(Saved()[0], {300, 0, 0}), 0, 1e-3f) << "spawn 3, stored as its true position";
    manager->hasSpawnedThisSession = true;
    movement->transform()->SetPosition({250, 0, 0});
    manager->SetPlayerLocation();
    EXPECT_NEAR(Vector3::Distance(Feet(), {-700, 0, 0}), 0, 1e-3f) << "on spawn 3 where it stands now";
}

TEST_F(PlayerLocationManagerTest, TheDeliveryAgencyChoosesAmongItsOwnPoints) {
    Spawns(3);
    GameObject* depot = Object("Depot", {-1000, 0, 0});
    manager->deliveryAgencyLocations.emplace_back(depot);
    Pilot({190, 0, 0});
    Game::Systems::SideMissions::DeliveryAgency::Instance()->isActive = true;
    // The depot is 1190 away and spawn 2 only 10, so distance alone would pick the spawn point.
    // With the agency active, only its own list is searched.
    manager->FindClosestLocation();
    EXPECT_NEAR(Saved()[0].x, -1000, 1e-3f);
    manager->deliveryAgencyLocations.clear();
    manager->FindClosestLocation();
    EXPECT_NEAR(Saved()[0].x, 200, 1e-3f) << "an empty list falls back to the spawn points";
}

// Markers "Mission Marker 1" to "Mission Marker 20" at (0, 0, 1000 n) facing +z, the input system on the control
// channel, the core root and the pilot.
struct TeleportTest : PlayerLocationManagerTest {
    void SetUp() override {
        // Leaving an aircraft puts the pilot under the core root.
        Object("S_Core", {});
        for (int n = 1; n <= 20; ++n) Object("Mission Marker " + std::to_string(n), {0, 0, 1000.0f * n});
        ControlThroughInputSystem();
        Spawns(1);
        Pilot({0, 0, 0});
        PilotTakesControl();
        Steps(1);
    }
};

TEST_F(TeleportTest, TeleportWhileFlyingLeavesTheAircraftAndStandsBesideTheMarker) {
    Game::Control::AircraftInput* plane = Fly();
    ASSERT_EQ(system->controlObject(), plane);
    // No step runs between this and the teleport, so the target is worked out from the save during
    // the call: 1 and 2 done gives marker 3 at z = 3000. The pilot ends 12 along -x and 12 along
    // +z from it, turned towards it, and the id moves on to 4 although mission 3 is not completed.
    Completed({1, 2});
    manager->TeleportPlayerToNextMission();
    EXPECT_EQ(system->controlObject(), pilotInput) << "controlled from the same frame";
    EXPECT_FALSE(movement->isInVehicle);
    EXPECT_NEAR(Vector3::Distance(Feet(), {-12, 0, 3012}), 0, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(movement->transform()->forward(), Vector3{12, 0, -12}.Normalized()), 0, 0.01f);
    EXPECT_EQ(manager->missionId, 4);
    // The reference turns false once the object is destroyed. The aircraft outlives the teleport
    // for a moment: still there after 0.05 s, gone by 0.15 s.
    Ref<GameObject> flown(plane->gameObject());
    rt->StepSeconds(0.05);
    EXPECT_TRUE(flown);
    rt->StepSeconds(0.1);
    EXPECT_FALSE(flown);
    // From mission 20 the next id wraps to 1.
    Completed({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    manager->TeleportPlayerToNextMission();
    EXPECT_NEAR(Feet().z, 20012, 1e-2f);
    EXPECT_EQ(manager->missionId, 1);
}

TEST_F(TeleportTest, SkipGoesToTheMarkerAfterTheRunningMissionAndNotPast20) {
    auto data = std::make_unique<Game::Core::MissionData>();
    data->_id = 5;
    rt->CreateGameObject("Mission 5")->AddComponent<TestSupport::IdleMission>();
    // A mission component alone is not enough, as the skip needs the current mission's data. Once
    // that is set, id 5 leads to marker 6 at z = 6000, whatever the save gives as the next
    // mission.
    manager->SkipCurrentMission();
    EXPECT_NEAR(Feet().z, 0, 1e-3f) << "no record of a started mission";
    Game::Systems::Missions::Mission::currentMissionData() = data.get();
    manager->SkipCurrentMission();
    EXPECT_NEAR(Feet().z, 6012, 1e-2f);
    data->_id = 20;
    movement->transform()->SetPosition({0, 0, 0});
    manager->SkipCurrentMission();
    EXPECT_NEAR(Vector3::Distance(Feet(), {0, 0, 0}), 0, 1e-3f) << "there is no marker 21";
}

TEST_F(TeleportTest, ThePromptNamesTheNextMission) {
    auto* shell = Game::UI::GeneralInterface::Instance();
    GameObject* prompt = rt->CreateGameObject("Prompt");
    prompt->SetActive(false);
    shell->nextMissionPrompt = prompt;
    shell->nextMissionPromptText = rt->CreateGameObject("Prompt Text")->AddComponent<Text>();
    Completed({1, 2, 3, 4, 5, 6});
    // The number comes from the save at this call, since no step follows Completed: six done gives
    // 7.
    manager->ShowNextMissionPrompt();
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_EQ(shell->nextMissionPromptText->text, "Would you like to be teleported to mission 7?");
}

}  // namespace
}  // namespace PlayerTests

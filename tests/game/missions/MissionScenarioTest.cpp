// The mission base driven through the authored game: the test-only fixture mission is registered at a
// build index of its own, started the way a marker starts a mission, and played to its ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/RewardAdsManager.h"
#include "game/aircraft/AircraftExplosion.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/missions/ControlledVehicle.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/OnTriggerEnterEvent.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/player/WorldPositionTeleporter.h"
#include "game/ui/MenuInterface.h"
#include "tests/game/missions/FixtureMission.h"
#include "tests/support/TempFolder.h"

namespace {

using Game::UI::MissionInterface;
using MissionTests::FixtureMission;

// Outside the twenty mission scenes (5 to 24) and the content's own test scenes (90 to 92).
constexpr int FixtureIndex = 95;
// Mission ids run 4 below their scene's build index: scenes 5 to 24 belong to ids 1 to 20, so
// index 95 gives id 91. The record written below carries this id and no build index, so the two
// numbers have to keep that distance for the mission start to reach the fixture scene.
constexpr int FixtureId = FixtureIndex - 4;
// Repeats _playerPosition of record.json in WriteFixture; the pose checks compare the aircraft
// with this constant, so both have to change together.
const Engine::Vector3 StartPose{0, 3.2f, -450};  // on the runway, like the first mission

// Each test gets a runtime of its own with the whole game booted in it, and a temporary folder
// holding the fixture's assets. The pointers kept here point into that runtime and mean nothing
// once TearDown has dropped it. SetUp and TearDown can also be called by hand in turn, which one
// test does to play several cases.
class MissionScenarioTest : public ::testing::Test {
protected:
    // Boots in the order the game needs: fixture files, runtime, scene registration, menu, then
    // the world with a pilot in control. An ASSERT in here ends only SetUp itself, and googletest
    // then skips the test body.
    void SetUp() override {
        // Only the presence of MISSION_LOG counts, not its value: MISSION_LOG=0 also turns the log
        // on.
        Engine::Log::SetStderrEnabled(getenv("MISSION_LOG") != nullptr);
        // The files have to be on disk before the record is loaded from them a few lines further
        // down.
        WriteFixture();
        Engine::RuntimeOptions o;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        // The scene is added to the project list in memory, so the shipped content knows nothing
        // of it. Without this entry index 95 would name no scene when the mission starts.
        rt->project().scenes.push_back({FixtureIndex, "Mission Fixture", Path("fixture.json")});
        record = rt->assets().Load<Game::Core::MissionData>(Path("record.json"));
        ASSERT_NE(record, nullptr) << rt->assets().LastError();
        // World scenes are unloaded and reloaded around a mission too, so the count is limited to
        // the fixture's own index.
        rt->sceneUnloaded.Subscribe([this](Engine::Scene* s) {
            if (s->buildIndex() == FixtureIndex) ++fixtureUnloads;
        });
        rt->LoadScene(0);
        // StepUntil yields false when the bound runs out first, so a boot that hangs fails here
        // and does not stall the test run.
        ASSERT_TRUE(rt->StepUntil([] {
            auto* menu = Game::UI::MenuInterface::FindInstance();
            return menu != nullptr && menu->mainMenu && menu->mainMenu->activeInHierarchy();
        }, 900));
        // The rating prompt stops time; only the cases about it let it show.
        Foundation::SaveData::instance()->SetHasSubmittedHighRating(true);
        Game::UI::MenuInterface::FindInstance()->PlayGame();
        // Pilot() is checked for null before the comparison because both sides are null while the
        // world is loading, and null == null would end the wait too early.
        ASSERT_TRUE(rt->StepUntil([] {
            auto* level = Foundation::LevelManager::FindInstance();
            return level != nullptr && level->hasEnteredGameEver && Pilot() != nullptr && Controlled() == Pilot();
        }, 1500));
        // Fetched only after the wait, which has just proved that the level manager exists and
        // that the world was entered.
        level = Foundation::LevelManager::FindInstance();
        screen = MissionInterface::FindInstance();
        globals = Game::Core::GlobalVariables::FindInstance();
        ASSERT_NE(screen, nullptr);
        // What a mission scene binds its exit channel to.
        Channel("exit")->OnNotify.Subscribe([] {
            // Looked up at each raise and not captured, so a raise while no GlobalVariables exists
            // does nothing.
            if (auto* g = Game::Core::GlobalVariables::FindInstance()) g->TellPlayerToExitAircraft();
        });
    }
    // The save data is reset while the runtime still exists. The null check matters for the test
    // that tears down by hand: googletest calls this once more afterwards, with rt already empty.
    void TearDown() override {
        if (rt) Foundation::SaveData::Reset();
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    // Gives the full path of a fixture file. The same string is written into the scene as an asset
    // reference and passed to Load, and so the test and the mission come to share one record and
    // one set of channels.
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // The stream closes at the end of the function, so the text is completely written before
    // anything loads the file.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream out(folder / name);
        out << text;
    }
    // The record, the lines, the fixture's own channels and its scene: a landing zone bound to
    // FinishMission(true), a zone that shows line 1, the end location and a checklist.
    void WriteFixture() {
        // The raw string is interrupted only to splice in the id, which comes out as "_id": 91.
        // The three rewards are the amounts the coin checks expect for one, two and three stars.
        Write("record.json", R"({"type": "Game.Core.MissionData", "fields": {
            "_missionName": "Fixture", "_description": "The base on its own.", "_id": )" + std::to_string(FixtureId) + R"(,
            "_secondStar": "Second objective", "_thirdStar": "Third objective",
            "_oneStarReward": 100, "_twoStarReward": 200, "_threeStarReward": 300,
            "_playerPosition": [0, 3.2, -450], "_playerRotation": [0, 0, 0]}})");
        // Three lines, so dialog index 1 shows "one" and index 2 shows "two".
        Write("lines.json", R"({"type": "Foundation.StringArraySO", "fields": {"_value": ["zero", "one", "two"]}})");
        // These names are the ones Channel() takes, without the extension.
        for (const char* channel : {"star1", "star2", "star3", "exit", "started", "finished"})
            Write(std::string(channel) + ".json", R"({"type": "Foundation.Events.EventChannel"})");
        // Turns "star1.json" into {"asset": "<folder>/star1.json"}, the form in which the scene
        // refers to an asset file.
        auto asset = [this](const std::string& name) { return R"({"asset": ")" + Path(name) + R"("})"; };
        // The root has no position, so the zones stand at their written places. Being 20 deep, the
        // line zone covers z -310 to -290 and the landing zone 290 to 310, and an aircraft
        // starting at z -450 touches neither by itself. The connect and disconnect channels are
        // the game's own assets, not fixture copies, because the real aircraft has to reach the
        // mission through them.
        Write("fixture.json", R"({"objects": [
            {"id": "root", "name": "Fixture Mission", "components": [
              {"type": "Engine.AudioSource"},
              {"type": ")" + std::string(FixtureMission::TypeName) + R"(", "fields": {
                "missionData": )" + asset("record.json") + R"(,
                "playerEndLocation": {"ref": "end"},
                "firstStar": )" + asset("star1.json") + R"(, "secondStar": )" + asset("star2.json") +
              R"(, "thirdStar": )" + asset("star3.json") + R"(,
                "OnMissionStarted": )" + asset("started.json") + R"(, "OnMissionFinished": )" + asset("finished.json") + R"(,
                "TellPlayerToExitVehicle": )" + asset("exit.json") + R"(,
                "missionDialogs": )" + asset("lines.json") + R"(,
                "checklist": {"ref": "checklist", "type": "Game.Systems.Missions.CheckList"},
                "missionFinish": {"asset": "sounds/typing.wav"}, "missionFailed": {"asset": "sounds/explosion.wav"},
                "OnAircraftConnected": {"asset": "assets/channels/OnAircraftConnect.json"},
                "OnAircraftDisconnected": {"asset": "assets/channels/OnAircraftDisconnect.json"}}}]},
            {"id": "zone", "name": "Landing Zone", "parent": "root", "position": [0, 0, 300], "components": [
              {"type": "Engine.BoxCollider", "fields": {"isTrigger": true, "size": [20, 20, 20]}},
              {"type": "Foundation.OnTriggerEnterEvent", "fields": {"OnNotify": [
                {"target": {"ref": "root", "type": ")" + std::string(FixtureMission::TypeName) + R"("}, "op": "FinishMission", "arg": true}]}}]},
            {"id": "lines", "name": "Line Zone", "parent": "root", "position": [0, 0, -300], "components": [
              {"type": "Engine.BoxCollider", "fields": {"isTrigger": true, "size": [20, 20, 20]}},
              {"type": "Foundation.OnTriggerEnterEvent", "fields": {"OnNotify": [
                {"target": {"ref": "root", "type": ")" + std::string(FixtureMission::TypeName) + R"("}, "op": "ShowDialog", "arg": 1}]}}]},
            {"id": "end", "name": "End Location", "parent": "root", "position": [30, 3, -420], "rotation": [0, 90, 0]},
            {"id": "checklist", "name": "Checklist", "parent": "root", "components": [{"type": "Game.Systems.Missions.CheckList"}]}
        ]})");
    }

    // Searches afresh on every call, since the pilot changes during a test: after an explosion the
    // old one is destroyed, and this gives null until a new one appears.
    static Engine::GameObject* Pilot() {
        auto* input = Engine::FindObjectOfType<Game::Core::PlayerInput>();
        return input != nullptr ? input->gameObject() : nullptr;
    }
    // The pilot while on foot, the aircraft once boarded, and null when the controlled object has
    // been destroyed.
    static Engine::GameObject* Controlled() { return Game::Systems::Missions::ControlledVehicle::Object(); }
    // Null until the mission scene is loaded. After a retry it finds a different object than
    // before, so earlier results must not be kept across one.
    FixtureMission* Mission() const { return Engine::FindObjectOfType<FixtureMission>(); }
    // Loading a path the scene also refers to gives the very channel the mission uses: subscribing
    // here hears the mission, and raising here reaches it.
    Foundation::Events::EventChannel* Channel(const std::string& name) {
        return rt->assets().Load<Foundation::Events::EventChannel>(Path(name + ".json"));
    }
    // A clip that fails to load counts as 0 seconds, so a wait built on it shrinks to its margin.
    float ClipLength(const char* path) {
        auto* clip = rt->assets().Load<Engine::AudioClip>(path);
        return clip != nullptr ? clip->length() : 0.0f;
    }

    // What a marker does: the pilot boards a new Cessna, which becomes the mission aircraft under the
    // environment, the mission starts and the aircraft is put at the record's pose.
    void StartFromTheMarker() {
        // The searches look at templates, not at aircraft in the world; the one found is only
        // copied. This helper returns void because googletest's ASSERT macros need that, and a
        // failed one leaves the helper but not the calling test.
        const Engine::GameObject* cessna = nullptr;
        for (const auto& airplane : globals->airplanes)
            if (airplane && airplane->GetName() == "Cessna 172") cessna = airplane.Get();
        ASSERT_NE(cessna, nullptr);
        Engine::GameObject* environment = Engine::GameObject::Find("S_Environment");
        ASSERT_NE(environment, nullptr);
        // Placed under the environment first; the start of the mission then moves it under the
        // mission object, which the first test checks.
        Engine::GameObject* copy = Engine::Instantiate(cessna, StartPose, Engine::Quaternion::Identity(), environment->transform());
        aircraft = copy->GetComponent<Game::Control::AircraftInput>();
        // Boarding comes before the mission starts, and one step is run before control is checked.
        Pilot()->GetComponent<Game::Core::CharacterMovement>()->EnterSelectedVehicle(aircraft, true);
        rt->Step();
        ASSERT_EQ(Controlled(), copy);
        // The screen state and the mission aircraft are set before StartMission, so that the
        // starting mission finds the aircraft it is to take over.
        screen->ingameState = MissionInterface::INGAME_STATE::MISSION;
        globals->missionAircraft = aircraft;
        level->StartMission(record);
        // StartPose is a true position, while the running world may be shifted by the teleporter.
        // Adding the offset converts it; with an offset of zero the aircraft stands exactly at
        // StartPose.
        Controlled()->transform()->SetPositionAndRotation(StartPose + Game::Systems::WorldPositionTeleporter::offset(),
                                                          Engine::Quaternion::Identity());
        // Finding the component is not enough: the tests read state that exists only after the
        // mission has been initiated, so the wait includes the first initiation.
        ASSERT_TRUE(rt->StepUntil([this] { return Mission() != nullptr && Mission()->initiations == 1; }, 10));
    }
    // Lets the aircraft settle on its wheels, then brings it into the landing zone (away from the start, so
    // that only this contact ends the mission).
    void LandInTheZone() {
        // Needs StartFromTheMarker first, which sets aircraft. The mission is to end with the
        // aircraft standing on its wheels, hence the wait before the contact.
        auto* physics = aircraft->GetComponent<Foundation::AircraftPhysics>();
        ASSERT_TRUE(rt->StepUntil([physics] { return physics->isCompletelyGrounded(); }, 300));
        auto* zone = Engine::GameObject::Find("Landing Zone")->GetComponent<Foundation::OnTriggerEnterEvent>();
        // The contact is reported by a direct call, so the aircraft never has to cover the 750
        // units from z -450 to the zone at 300. FinishMission(true) runs inside this call, and
        // callers can check the outcome on the next line.
        zone->OnTriggerEnter(aircraft->GetComponent<Engine::Collider>());
    }
    // False for a reference that is unset or whose object is destroyed, and also for an active
    // object under an inactive parent.
    bool Shown(const Engine::Ref<Engine::GameObject>& object) const { return object && object->activeInHierarchy(); }
    // The placeholder turns a missing label into a readable mismatch and not a null access.
    std::string Label(const Engine::Ref<Engine::Text>& text) const { return text ? text->text : std::string("(none)"); }

    // Declared before the runtime and so destroyed after it. The folder also stays the same when
    // SetUp is repeated by hand, and the files are simply written again.
    TestSupport::TempFolder folder;
    std::unique_ptr<Engine::Runtime> rt;
    Game::Core::MissionData* record = nullptr;
    Foundation::LevelManager* level = nullptr;
    MissionInterface* screen = nullptr;
    Game::Core::GlobalVariables* globals = nullptr;
    Game::Control::AircraftInput* aircraft = nullptr;
    // SetUp does not clear it; it starts at zero because googletest builds a new fixture object
    // for each test.
    int fixtureUnloads = 0;
};

TEST_F(MissionScenarioTest, StartsWithThePilotSeatedInTheMissionAircraft) {
    int started = 0;
    // Subscribed before the start, since the channel is raised during it.
    Channel("started")->OnNotify.Subscribe([&started] { ++started; });
    StartFromTheMarker();
    FixtureMission* mission = Mission();
    EXPECT_NE(rt->GetSceneByBuildIndex(FixtureIndex), nullptr);
    // The world's mission markers and parked aircraft scenes are out of memory while a mission
    // runs; they come back at its end.
    EXPECT_FALSE(rt->IsSceneLoaded(level->missions));
    EXPECT_FALSE(rt->IsSceneLoaded(level->aircrafts));
    EXPECT_TRUE(Pilot()->GetComponent<Game::Core::CharacterMovement>()->isInVehicle);
    EXPECT_EQ(Controlled(), aircraft->gameObject());
    EXPECT_EQ(mission->aircraftInput.Get(), aircraft);
    // The aircraft was created under the environment, so this proves the move into the mission
    // scene.
    EXPECT_EQ(aircraft->transform()->parent(), mission->transform());
    EXPECT_EQ(aircraft->gameObject()->scene(), mission->gameObject()->scene());
    // A tolerance, because the aircraft is a physics body and a few steps have passed since it was
    // placed.
    EXPECT_LT(Engine::Vector3::Distance(aircraft->transform()->position(), StartPose), 0.5f);
    // Comes out as "ingame_mission_91".
    EXPECT_EQ(Game::UI::MenuInterface::FindInstance()->lastIngameScreenState, "ingame_mission_" + std::to_string(FixtureId));
    EXPECT_EQ(Game::Systems::Missions::Mission::currentMissionData().Get(), record);
    EXPECT_EQ(Game::Systems::Missions::Mission::airplaneName(), "Cessna 172");
    EXPECT_TRUE(Shown(screen->_interface));
    EXPECT_TRUE(screen->isInMission);
    EXPECT_FALSE(Shown(screen->starCollectedUI));
    // -1 stands for no line shown yet; 0 would already be the first line.
    EXPECT_EQ(mission->dialogIndex, -1);
    EXPECT_EQ(started, 1);
}

// Stars grow by the increase over the best only; coins are paid for the stars earned on every success.
TEST_F(MissionScenarioTest, SuccessStoresStarsAndCoinsAndAsksForARating) {
    // The last two fields are the values expected of the save's rating flags after the mission,
    // not whether a prompt appears in that very case: in the second case firstRating is true just
    // because the flag was set beforehand.
    struct Case {
        const char* name;
        int best;  // 0: no entry
        int earned;
        bool ratingShownBefore;
        int otherMissions;
        bool firstRating, repeatRating;
    };
    const Case cases[] = {
        {"first completion with every star", 0, 3, false, 0, true, false},
        {"a replay below the best", 2, 1, true, 0, true, false},
        {"a better replay after five missions", 1, 3, true, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the runtime googletest has set up; the later ones find it torn down
        // and boot a new one, so no save or world state carries over.
        if (rt == nullptr) SetUp();
        auto save = Foundation::SaveData::instance();
        // Undoes the setting from SetUp that keeps the rating prompt away.
        save->SetHasSubmittedHighRating(false);
        save->SetHasShownRating(c.ratingShownBefore);
        // In the third case this adds ids 1 to 4, which together with the fixture's own entry
        // makes the five missions of its name.
        for (int id = 1; id <= c.otherMissions; ++id) save->missions().Add(id, 1);
        if (c.best > 0) save->missions().Add(FixtureId, c.best);
        save->SetStars(10);
        int money = save->money();
        StartFromTheMarker();
        FixtureMission* mission = Mission();
        // The first star comes with completing the mission, so only the second and third are
        // raised, and before the landing, because finishing settles the result.
        if (c.earned >= 2) Channel("star2")->RaiseEvent();
        if (c.earned >= 3) Channel("star3")->RaiseEvent();
        LandInTheZone();
        ASSERT_TRUE(mission->finished);
        EXPECT_FALSE(screen->isInMission);

        int reward = c.earned == 1 ? 100 : c.earned == 2 ? 200 : 300;
        // Traced by case: best 0, earned 3 gives 13; best 2, earned 1 stays at 10; best 1, earned
        // 3 gives 12.
        EXPECT_EQ(save->stars(), 10 + std::max(0, c.earned - c.best));
        // A worse replay must not lower the stored best: the second case keeps 2 although it
        // earned 1.
        EXPECT_EQ(save->missions()[FixtureId], std::max(c.best, c.earned));
        EXPECT_EQ(save->money(), money + reward);
        EXPECT_EQ(Label(screen->firstStar), "Complete Mission");
        EXPECT_EQ(Label(screen->secondStar), "Second objective");
        EXPECT_EQ(Label(screen->thirdStar), "Third objective");
        EXPECT_TRUE(screen->firstStarT->isOn());
        EXPECT_EQ(screen->secondStarT->isOn(), c.earned >= 2);
        EXPECT_EQ(screen->thirdStarT->isOn(), c.earned >= 3);
        EXPECT_EQ(Label(screen->reward), "Earned: +<color=#3AB74B>" + std::to_string(reward) + "</color>");
        // The advert offer names the doubled total, 600 for three stars, though accepting it pays
        // only the second half.
        EXPECT_EQ(Label(screen->rewardAd), "Claim " + std::to_string(2 * reward));
        EXPECT_TRUE(screen->doubleIt && screen->doubleIt->gameObject()->activeSelf());
        EXPECT_FALSE(Shown(screen->missionFinish)) << "the finish screen waits for the end sound";

        // The margin carries the clock just past the end of the clip.
        rt->StepSeconds(ClipLength("sounds/typing.wav") + 0.1);
        EXPECT_TRUE(Shown(screen->missionFinish));
        EXPECT_FALSE(Shown(screen->lastMissionPrompt));
        EXPECT_EQ(save->hasShownRating(), c.firstRating);
        EXPECT_EQ(save->hasShownRepeatedRating(), c.repeatRating);
        // Leaves rt null for the next case. If an ASSERT ends the test earlier, googletest's own
        // TearDown does the clean-up.
        TearDown();
    }
}

TEST_F(MissionScenarioTest, TheEndReloadsTheWorldScenesAndParksTheAircraft) {
    int exits = 0;
    // Joins the subscriber from SetUp, which makes the pilot leave; this one only counts.
    Channel("exit")->OnNotify.Subscribe([&exits] { ++exits; });
    StartFromTheMarker();
    // A Ref turns false when its object is destroyed, which a raw pointer could not show.
    Engine::Ref<Engine::GameObject> plane(aircraft->gameObject());
    LandInTheZone();
    ASSERT_TRUE(rt->StepUntil([this] { return rt->IsSceneLoaded(level->aircrafts) && rt->IsSceneLoaded(level->missions); },
                              600));
    ASSERT_TRUE(plane);
    Engine::GameObject* planes = Engine::GameObject::FindWithTag("S_Planes");
    EXPECT_EQ(plane->transform()->parent(), planes->transform()) << "moved out before the mission scene goes";
    EXPECT_GE(exits, 1);

    // Continue: the mission scene goes, and with it nothing of the world.
    rt->StepSeconds(1.5);
    EXPECT_FALSE(plane) << "the mission aircraft is destroyed a second after the finish screen";
    // The reloaded world and the finished mission are loaded side by side until this press, so the
    // checks below make sure that only the mission scene goes.
    screen->_continue->Press();
    rt->StepFrames(3);
    EXPECT_FALSE(rt->IsSceneLoaded(FixtureIndex));
    EXPECT_EQ(fixtureUnloads, 1);
    EXPECT_FALSE(Shown(screen->missionFinish));
    EXPECT_TRUE(rt->IsSceneLoaded(level->aircrafts));
    EXPECT_TRUE(rt->IsSceneLoaded(level->missions));
}

TEST_F(MissionScenarioTest, DoubleCoinsPaysAgainAndUnloadsOnce) {
    StartFromTheMarker();
    LandInTheZone();
    rt->StepSeconds(ClipLength("sounds/typing.wav") + 0.1);
    auto* ads = RewardAdsManager::FindInstance();
    ASSERT_NE(ads, nullptr);
    // The callback is filled by the mission screen, and calling an empty one would throw, so it is
    // asserted first.
    ASSERT_TRUE(ads->OnMissionCoinDoubleRewardGranted);
    int money = Foundation::SaveData::instance()->money();
    // Stands in for a watched advert. One star was earned, so another 100 is paid and the label
    // changes from 100 to 200; the grant also closes the screen and unloads the mission.
    ads->OnMissionCoinDoubleRewardGranted();
    rt->StepFrames(3);
    EXPECT_EQ(Foundation::SaveData::instance()->money(), money + 100);
    EXPECT_EQ(Label(screen->reward), "Earned: +<color=#3AB74B>200</color>");
    EXPECT_FALSE(screen->doubleIt->gameObject()->activeSelf());
    EXPECT_FALSE(Shown(screen->missionFinish));
    EXPECT_FALSE(rt->IsSceneLoaded(FixtureIndex));
    EXPECT_EQ(fixtureUnloads, 1);
    // Granted again after the mission is gone: the values it kept still pay, nothing reaches the mission.
    ads->OnMissionCoinDoubleRewardGranted();
    rt->StepFrames(2);
    EXPECT_EQ(fixtureUnloads, 1);
}

TEST_F(MissionScenarioTest, AnExplosionFailsTheMissionAndRetryStartsItAgain) {
    StartFromTheMarker();
    // Pilot and mission are both replaced in this test, so Refs are kept to see the old ones go.
    Engine::Ref<Engine::GameObject> oldPilot(Pilot());
    Engine::Ref<FixtureMission> first(Mission());
    aircraft->GetComponent<Game::Control::AircraftExplosion>()->Explode();
    ASSERT_TRUE(first->finished);
    EXPECT_EQ(Label(screen->failureReason), "Your aircraft has taken too much damage!");
    // The two waits straddle the end of the clip: 0.2 s before it the screen must be hidden, and
    // 0.4 s later, 0.2 s after it, shown.
    rt->StepSeconds(ClipLength("sounds/explosion.wav") - 0.2);
    EXPECT_FALSE(Shown(screen->missionFailed)) << "the failed screen waits for the end sound";
    EXPECT_FALSE(oldPilot);
    rt->StepSeconds(0.4);
    EXPECT_TRUE(Shown(screen->missionFailed));
    ASSERT_TRUE(rt->StepUntil([] { return Pilot() != nullptr; }, 300)) << "a new pilot";

    screen->retry->Press();
    // The old mission has to be gone as well, or the search could find it again and the wait would
    // end before the restart.
    ASSERT_TRUE(rt->StepUntil([&] { return !first && Mission() != nullptr && Mission()->initiations == 1; }, 60));
    FixtureMission* second = Mission();
    // The retry makes a new aircraft, so from here the fixture's aircraft member no longer names
    // the one being flown.
    auto* copy = globals->missionAircraft.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->gameObject()->GetName(), "Cessna 172 (copy)");
    EXPECT_EQ(copy->transform()->parent(), second->transform());
    // Record poses are true positions: the copy stands where the record says in the running world.
    EXPECT_LT(Engine::Vector3::Distance(copy->transform()->position(),
                                        Game::Systems::WorldPositionTeleporter::RunningPosition(StartPose)),
              0.5f);
    EXPECT_EQ(second->dialogIndex, -1);
    EXPECT_FALSE(second->finished) << Label(screen->failureReason);
    EXPECT_TRUE(screen->isInMission);
    auto* explosion = copy->GetComponent<Game::Control::AircraftExplosion>();
    EXPECT_EQ(second->e.Get(), explosion);
    // Counted after the new aircraft has been connected, so the two further raises must leave the
    // number unchanged; a second hook would make one explosion count twice.
    size_t hooked = explosion->OnAircraftExplosion.ListenerCount();
    auto* connect = rt->assets().Load<Foundation::Events::EventChannel>("assets/channels/OnAircraftConnect.json");
    connect->RaiseEvent();
    connect->RaiseEvent();
    EXPECT_EQ(explosion->OnAircraftExplosion.ListenerCount(), hooked) << "hooked once, however often it connects";
}

TEST_F(MissionScenarioTest, QuittingFromThePauseMenuShowsTheFailedScreenAfterOneFrame) {
    StartFromTheMarker();
    FixtureMission* mission = Mission();
    // Unlike a failure by explosion, this end waits for no sound: the screen is still hidden after
    // the call and shown after one step.
    mission->FinishMission(false, false, false);
    // Set after the finish call and still the reason on the screen.
    Game::Systems::Missions::Mission::SetMissionFailReason("You've quit the mission!");
    EXPECT_FALSE(Shown(screen->missionFailed));
    rt->Step();
    EXPECT_TRUE(Shown(screen->missionFailed));
    EXPECT_EQ(Label(screen->failureReason), "You've quit the mission!");
}

TEST_F(MissionScenarioTest, ALineShownByTheSceneAndOneDueAfterTheUnloadNeverShows) {
    StartFromTheMarker();
    FixtureMission* mission = Mission();
    auto* zone = Engine::GameObject::Find("Line Zone")->GetComponent<Foundation::OnTriggerEnterEvent>();
    // The zone is bound to ShowDialog with argument 1. The index changes within the call, while
    // the text needs a step to appear.
    zone->OnTriggerEnter(aircraft->GetComponent<Engine::Collider>());
    EXPECT_EQ(mission->dialogIndex, 1);
    rt->Step();
    EXPECT_EQ(screen->commandLine->command->text, "one");
    // Due in 5 seconds. The unload comes after 1 and the check after about 6, so the line's time
    // has passed with its mission gone, and "one" must still stand.
    mission->ShowDialog(2, 5, nullptr);
    rt->StepSeconds(1);
    level->UnloadMission();
    rt->StepSeconds(5);
    EXPECT_FALSE(rt->IsSceneLoaded(FixtureIndex));
    EXPECT_EQ(screen->commandLine->command->text, "one");
}

// The aircraft is gone by the time the held aircrafts load completes: nothing is moved and nobody is told
// to leave it.
TEST_F(MissionScenarioTest, TheControlledObjectGoneWhenTheHeldLoadCompletes) {
    int exits = 0;
    Channel("exit")->OnNotify.Subscribe([&exits] { ++exits; });
    StartFromTheMarker();
    FixtureMission* mission = Mission();
    mission->FinishMission(true, false, true);
    ASSERT_TRUE(mission->finished);
    ASSERT_NE(mission->op, nullptr);
    // Destroyed between the finish and the completion of the load, the gap in which the mission
    // would still count on its aircraft.
    Engine::Object::Destroy(aircraft->gameObject());
    ASSERT_TRUE(rt->StepUntil([mission] { return mission->op->isDone(); }, 600));
    // Gives whatever follows the completed load time to run before the absence of an exit call is
    // checked.
    rt->StepFrames(2);
    EXPECT_EQ(Controlled(), nullptr);
    EXPECT_EQ(exits, 0);
}

}  // namespace

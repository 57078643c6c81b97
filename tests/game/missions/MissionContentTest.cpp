/*
 * Checks the real content folder against what the mission code expects of it: the record files,
 * the environment and core scenes, and the prop templates. A fresh runtime is started on that
 * folder for each test, and assets are then loaded by their path. Record files are listed from
 * disk, so an added file is checked without being named here, though the expected total has to be
 * raised with it. Tests that cast rays or read positions load their scenes and step a few frames
 * first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/missions/Fire.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionData.h"
#include "game/missions/Missile.h"
#include "game/missions/Timer.h"
#include "game/player/Follower.h"
#include "game/player/MapPictures.h"

using Game::Core::MissionData;

namespace {

// Built from the source folder given at compile time, so the tests do not depend on the working
// directory.
const std::string ContentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";

struct MissionRecordsTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> rt;
    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions o;
        o.contentRoot = ContentRoot;
        rt = std::make_unique<Engine::Runtime>(std::move(o));
    }
    void TearDown() override {
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    // Every record file with the number in its name.
    std::vector<std::pair<int, std::string>> RecordFiles() const {
        std::vector<std::pair<int, std::string>> files;
        // Exactly two digits: "mission-07.json" gives 7, while "mission-7.json" does not match and
        // fails the test as an unexpected file.
        const std::regex name("mission-(\\d\\d)\\.json");
        for (auto& entry : std::filesystem::directory_iterator(ContentRoot + "/assets/missions")) {
            std::smatch m;
            std::string file = entry.path().filename().string();
            if (std::regex_match(file, m, name)) files.emplace_back(std::stoi(m[1]), "assets/missions/" + file);
            else ADD_FAILURE() << "unexpected file " << file;
        }
        return files;
    }
};

TEST_F(MissionRecordsTest, TwentyRecordsLoadWithTheNumberOfTheirFile) {
    std::set<int> ids;
    for (auto& [number, path] : RecordFiles()) {
        auto* record = rt->assets().Load<MissionData>(path);
        ASSERT_NE(record, nullptr) << path << ": " << rt->assets().LastError();
        EXPECT_EQ(record->id(), number) << path;
        // The insertion reports false when the id is already in the set, which catches two files
        // that share one id.
        EXPECT_TRUE(ids.insert(record->id()).second) << "id " << record->id() << " twice";
        EXPECT_FALSE(record->missionName().empty()) << path;
        EXPECT_FALSE(record->description().empty()) << path;
        EXPECT_EQ(record->firstStar(), "Complete Mission") << path;
        EXPECT_FALSE(record->secondStar().empty()) << path;
        EXPECT_FALSE(record->thirdStar().empty()) << path;
        EXPECT_GT(record->oneStarReward(), 0) << path;
        // Together with the next check this keeps the rewards strictly rising, so a better result
        // pays more than a lesser one.
        EXPECT_LT(record->oneStarReward(), record->twoStarReward()) << path;
        EXPECT_LT(record->twoStarReward(), record->threeStarReward()) << path;
    }
    // Twenty distinct whole numbers with 1 as the lowest and 20 as the highest leave no gap, so
    // these three checks prove the full range.
    EXPECT_EQ(ids.size(), 20u);
    // A failed EXPECT does not stop the test, and reading the ends of an empty set would be
    // undefined.
    if (!ids.empty()) {
        EXPECT_EQ(*ids.begin(), 1);
        EXPECT_EQ(*ids.rbegin(), 20);
    }
}

TEST_F(MissionRecordsTest, StartPosesStandOnPavementWithNothingInTheWay) {
    rt->LoadScene(1);  // the environment: island, airport, sea
    rt->StepFrames(2);
    const std::set<std::string> pavement{"Runway", "Apron", "Taxiway"};
    for (auto& [number, path] : RecordFiles()) {
        auto* record = rt->assets().Load<MissionData>(path);
        ASSERT_NE(record, nullptr) << path;
        const Engine::Vector3 pose = record->playerPosition();
        Engine::RaycastHit hit;
        // The ray starts 5 above the pose and runs 20 down, so it finds ground from 5 above to 15
        // below it. A miss ends the test, because the checks after it read the hit.
        ASSERT_TRUE(Engine::Physics::Raycast(pose + Engine::Vector3{0, 5, 0}, {0, -1, 0}, hit, 20)) << path;
        EXPECT_TRUE(pavement.count(hit.transform()->gameObject()->GetName())) << path << " stands on "
                                                                           << hit.transform()->gameObject()->GetName();
        // The start point may float between 0.5 and 1.5 above the surface.
        EXPECT_NEAR(pose.y - hit.point.y, 1, 0.5) << path;
        // A small aircraft's span around the start point, above the ground.
        for (Engine::Collider* c : Engine::Physics::OverlapSphere(pose + Engine::Vector3{0, 6, 0}, 5.5f))
            ADD_FAILURE() << path << ": " << c->gameObject()->GetName() << " in the way";
    }
}

TEST_F(MissionRecordsTest, TheSeaFollowsTheCameraAtTheLevelsTheMissionsWrite) {
    using Game::Systems::Missions::Mission;
    rt->LoadScene(1);
    rt->LoadScene(2);  // the core, with the minimap's pictures
    rt->StepFrames(2);
    Engine::GameObject* sea = Engine::GameObject::FindWithTag("Water");
    ASSERT_NE(sea, nullptr);
    auto* follower = sea->GetComponent<Foundation::Follower>();
    ASSERT_NE(follower, nullptr);
    // Height is locked and the other two axes are free: the sea moves along with the camera but
    // keeps the level that a mission has written.
    EXPECT_TRUE(follower->lockY);
    EXPECT_FALSE(follower->lockX || follower->lockZ);
    // A mission's end writes the normal level: it must be where the sea already stands, or the land floods.
    EXPECT_FLOAT_EQ(sea->transform()->position().y, Mission::NormalSea().y);
    Engine::RaycastHit hit;
    // Looking down at the origin, the runway has to be the first thing hit, and it has to lie
    // above the normal sea.
    ASSERT_TRUE(Engine::Physics::Raycast({0, 50, 0}, {0, -1, 0}, hit, 100));
    EXPECT_EQ(hit.transform()->gameObject()->GetName(), "Runway");
    EXPECT_GT(hit.point.y, Mission::NormalSea().y);
    auto* pictures = Engine::FindObjectOfType<Game::Core::MapPictures>();
    ASSERT_NE(pictures, nullptr);
    EXPECT_FLOAT_EQ(pictures->floodedSeaLevel, Mission::FloodedSea().y) << "the flooded minimap shows another flood";

    Engine::GameObject* camera = Engine::GameObject::FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    // Both horizontal values differ from each other and from zero, so swapped or ignored axes
    // would show. The height of 250 must not carry over to the sea.
    camera->transform()->SetPosition({3000, 250, -2500});
    Mission::SetSeaOffset(Mission::FloodedSea());
    rt->Step();
    EXPECT_FLOAT_EQ(sea->transform()->position().x, 3000);
    EXPECT_FLOAT_EQ(sea->transform()->position().z, -2500);
    EXPECT_FLOAT_EQ(sea->transform()->position().y, Mission::FloodedSea().y);
    // Going back down is checked as well, since a flood has to be undone when a mission ends.
    Mission::SetSeaOffset(Mission::NormalSea());
    rt->Step();
    EXPECT_FLOAT_EQ(sea->transform()->position().y, Mission::NormalSea().y);
}

TEST_F(MissionRecordsTest, PropTemplatesCarryWhatTheMissionsUse) {
    // Fatal assertions cannot be used in a lambda that returns a value, so a failed load is
    // recorded here and null is returned for the caller's own ASSERT to stop on.
    auto root = [&](const char* path) {
        auto* tpl = rt->assets().Load<Engine::Template>(path);
        EXPECT_NE(tpl, nullptr) << path << ": " << rt->assets().LastError();
        return tpl != nullptr ? tpl->root() : nullptr;
    };
    Engine::GameObject* missile = root("templates/Missile.json");
    ASSERT_NE(missile, nullptr);
    auto* homing = missile->GetComponent<Game::Systems::Missions::Missile>();
    ASSERT_NE(homing, nullptr);
    // The reference has to point at the body on the missile's own object.
    EXPECT_EQ(homing->_rb.Get(), missile->GetComponent<Engine::Rigidbody>());
    EXPECT_FALSE(homing->_rb->useGravity);
    auto* shape = missile->GetComponent<Engine::Collider>();
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(shape->enabled()) << "off until the launch has carried the missile clear";
    Engine::GameObject* effect = homing->_explosionEffect.Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->GetComponentInChildren<Engine::ParticleSystem>(true), nullptr);
    auto* bang = effect->GetComponentInChildren<Engine::AudioSource>(true);
    ASSERT_NE(bang, nullptr);
    EXPECT_GT(bang->clipLength(), 0);

    // Launched, the clip's event switches the collider on once the missile is clear.
    rt->CreateScene("sky");
    // The template's root is only inspected above; the behaviour over time is tested on a copy
    // placed in a scene.
    Engine::GameObject* launched = rt->Instantiate(missile, Engine::Vector3{0, 500, 0}, Engine::Quaternion::Identity());
    rt->Step();
    // This check and the one half a second later enclose the switch: still off after one frame, on
    // by the end of the wait.
    EXPECT_FALSE(launched->GetComponent<Engine::Collider>()->enabled());
    rt->StepSeconds(0.5);
    EXPECT_TRUE(launched->GetComponent<Engine::Collider>()->enabled());

    Engine::GameObject* fire = root("templates/Fire.json");
    ASSERT_NE(fire, nullptr);
    auto* burning = fire->GetComponent<Game::Systems::Core::Fire>();
    ASSERT_NE(burning, nullptr);
    EXPECT_NE(fire->GetComponent<Engine::Collider>(), nullptr) << "water drops must hit the fire's own object";
    ASSERT_NE(burning->fire.Get(), nullptr);
    ASSERT_NE(burning->smoke.Get(), nullptr);
    // Two separate references are needed, so that flames and smoke can be handled apart from each
    // other.
    EXPECT_NE(burning->fire.Get(), burning->smoke.Get());

    Engine::GameObject* timer = root("templates/Timer.json");
    ASSERT_NE(timer, nullptr);
    auto* countdown = timer->GetComponent<Game::Systems::Missions::Timer>();
    ASSERT_NE(countdown, nullptr);
    EXPECT_GT(countdown->time, 0);
    EXPECT_NE(countdown->text.Get(), nullptr);
}

}  // namespace

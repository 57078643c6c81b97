/*
 * Loads the storm and firework templates from the content directory and checks how instances of
 * them behave over time. Each test gets a fresh runtime with a scene; the Template helper returns
 * a loaded root, which the tests instantiate and then step. Fireworks are followed through
 * burning, stopping and removal, timed by each prop's own delay and trail times. The storm is
 * checked for its place over the camera, its rain and its thunder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/player/DestroyOnTrailsDestroyed.h"
#include "game/player/FireworkProp.h"
#include "game/player/Follower.h"
#include "game/player/RainColor.h"
#include "game/player/ThunderSFX.h"

namespace {

const std::string ContentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";

struct AmbienceContentTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> rt;
    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions o;
        o.contentRoot = ContentRoot;
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        rt->CreateScene("night");
    }
    void TearDown() override {
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    Engine::GameObject* Template(const std::string& path) {
        auto* tpl = rt->assets().Load<Engine::Template>(path);
        // A failed load is recorded with the loader's last error. EXPECT is used because ASSERT
        // cannot return from a function that has a result, so callers get null and must assert on
        // it before instantiating.
        EXPECT_NE(tpl, nullptr) << path << ": " << rt->assets().LastError();
        return tpl != nullptr ? tpl->root() : nullptr;
    }
};

// Each firework as mission 20 launches it: it rises or spins while it burns, then hides its own part and stops,
// and it is gone once its trails have run out.
TEST_F(AmbienceContentTest, EveryFireworkBurnsOutStopsAndRemovesItself) {
    for (const char* name : {"Firecracker1", "Firecracker2", "Firecracker3", "Rocket1", "Rocket2", "Rocket3", "Rocket4", "Rocket5"}) {
        Engine::GameObject* original = Template(std::string("templates/") + name + ".json");
        ASSERT_NE(original, nullptr) << name;
        Engine::GameObject* copy = rt->Instantiate(original, Engine::Vector3{0, 100, 0}, Engine::Quaternion::Identity());
        auto* prop = copy->GetComponent<FireworkProp>();
        ASSERT_NE(prop, nullptr) << name;
        // The references saved in the template must point at the copy's own components, or the
        // prop would act on some other object's body.
        EXPECT_EQ(prop->rig.Get(), copy->GetComponent<Engine::Rigidbody>()) << name;
        EXPECT_EQ(prop->cf.Get(), copy->GetComponent<Engine::ConstantForce>()) << name;
        ASSERT_NE(copy->GetComponent<DestroyOnTrailsDestroyed>(), nullptr) << name;
        Engine::GameObject* part = prop->FindHidden();
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->ParentObject(), copy) << name << ": its own part, not another prop's";
        auto trails = copy->GetComponentsInChildren<Engine::TrailRenderer>();
        ASSERT_FALSE(trails.empty()) << name;
        for (auto* trail : trails) EXPECT_TRUE(trail->autodestruct) << name;

        // The copy removes itself later, so its raw pointer cannot tell whether it still exists.
        // The reference turns false once the object is gone.
        Engine::Ref<Engine::GameObject> held(copy);
        const Engine::Vector3 start = copy->transform()->position();
        // Samples 0.1 seconds before the delay and, after the next 0.2, 0.1 seconds past it, which
        // pins the switch between the two.
        rt->StepSeconds(prop->delay() - 0.1);
        ASSERT_TRUE(held) << name;
        EXPECT_TRUE(part->activeSelf()) << name;
        // Distance and turn are added so that either is enough: a prop that spins in place passes
        // as well as one that rises.
        EXPECT_GT(Engine::Vector3::Distance(start, copy->transform()->position()) + Engine::Quaternion::Angle(Engine::Quaternion::Identity(), copy->transform()->rotation()), 1)
            << name << " moves while it burns";
        rt->StepSeconds(0.2);
        ASSERT_TRUE(held) << name;
        EXPECT_FALSE(part->activeSelf()) << name;
        EXPECT_TRUE(copy->GetComponent<Engine::Rigidbody>()->isKinematic) << name;
        float longest = 0;
        // The object may stay until its slowest trail has faded, so the wait is the largest trail
        // time plus a margin.
        for (auto* trail : copy->GetComponentsInChildren<Engine::TrailRenderer>()) longest = std::max(longest, trail->time);
        rt->StepSeconds(longest + 0.2);
        EXPECT_FALSE(held) << name << " is removed once its trails ran out";
    }
}

TEST_F(AmbienceContentTest, TheStormRainsAndThundersOverTheMainCamera) {
    Engine::GameObject* original = Template("templates/Storm.json");
    ASSERT_NE(original, nullptr);
    Engine::GameObject* camera = rt->CreateGameObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({300, 40, -200});
    Engine::GameObject* storm = rt->Instantiate(original, Engine::Vector3{0, 0, 0}, Engine::Quaternion::Identity());
    rt->StepFrames(3);
    auto* follower = storm->GetComponent<Foundation::Follower>();
    ASSERT_NE(follower, nullptr);
    // Only x and z come from the camera at (300, 40, -200); y stays at the storm's own 0 rather
    // than 40.
    EXPECT_EQ(storm->transform()->position(), Engine::Vector3(300, 0, -200)) << "over the camera at its own height";
    auto* rain = storm->GetComponentInChildren<Game::Core::RainColor>();
    ASSERT_NE(rain, nullptr);
    EXPECT_GT(rain->curve.Length(), 0);
    auto* drops = rain->GetComponent<Engine::ParticleSystem>();
    ASSERT_NE(drops, nullptr);
    EXPECT_GT(drops->particleCount(), 0);
    auto* thunder = storm->GetComponentInChildren<Game::Core::ThunderSFX>();
    ASSERT_NE(thunder, nullptr);
    ASSERT_FALSE(thunder->thunders.empty());
    for (auto& clip : thunder->thunders) EXPECT_TRUE(clip) << "a thunder clip that did not load";
    EXPECT_TRUE(thunder->GetComponent<Engine::AudioSource>()->isPlaying());
}

}  // namespace

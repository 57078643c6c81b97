#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/IControllable.h"
#include "game/player/LensFlareBrightness.h"
#include "game/player/RainColor.h"
#include "game/player/SeaWaves.h"
#include "game/player/ThunderSFX.h"
#include "tests/support/HeadlessRuntime.h"

using Engine::Vector3;

namespace {

constexpr double Frame = 1.0 / 64.0;

// Something the player controls, standing where the test puts it.
class Controllable : public Engine::Component, public Game::Control::IControllable {
public:
    Engine::GameObject* self() const override { return gameObject(); }
    std::string name() const override { return "Cessna 172"; }
    bool isConnected() const override { return connected; }
    void SetIsConnected(bool value) override { connected = value; }
    void Connect(Game::Input::InputReader*) override {}
    void Disconnect(Game::Input::InputReader*) override {}
    bool IsUnlocked() const override { return true; }
    bool connected = false;
};

using AmbienceTest = TestSupport::HeadlessRuntime;

TEST(SeaWavesVolume, FallsFromPointThreeAtFiveToSilenceAtFifty) {
    struct Case {
        float height, volume;
    };
    const Case cases[] = {{0, 0.3f}, {5, 0.3f}, {27.5f, 0.15f}, {50, 0}, {100, 0}};
    for (const Case& c : cases) EXPECT_NEAR(Game::Core::SeaWaves::VolumeAt(c.height), c.volume, 1e-6f) << c.height;
}

TEST_F(AmbienceTest, SeaWavesFollowTheControlledObjectAndKeepTheirVolumeWithoutOne) {
    auto* source = rt->CreateGameObject("Sea")->AddComponent<Engine::AudioSource>();
    source->volume = 0.7f;
    source->gameObject()->AddComponent<Game::Core::SeaWaves>();
    rt->StepFrames(3, Frame);
    EXPECT_FLOAT_EQ(source->volume, 0.7f);

    Engine::GameObject* plane = rt->CreateGameObject("Plane");
    plane->transform()->SetPosition({0, 27.5f, 0});
    Game::Input::InputSystem::Instance()->SetControlObject(plane->AddComponent<Controllable>());
    rt->Step(Frame);
    EXPECT_NEAR(source->volume, 0.15f, 1e-5f);
    rt->Destroy(plane);
    rt->StepFrames(3, Frame);
    EXPECT_NEAR(source->volume, 0.15f, 1e-5f);
}

TEST(RainColorBlend, FollowsTheCurveClampedToTheTwoColours) {
    Game::Core::RainColor rain;
    rain.a = {0, 0, 0, 1};
    rain.b = {1, 0.5f, 0.2f, 0};
    rain.curve = Engine::Curve({{6, -1}, {12, 0.5f}, {18, 2}});
    struct Case {
        float hour;
        Engine::Colour colour;
    };
    const Case cases[] = {{0, {0, 0, 0, 1}}, {6, {0, 0, 0, 1}}, {12, {0.5f, 0.25f, 0.1f, 0.5f}}, {18, {1, 0.5f, 0.2f, 0}}};
    for (const Case& c : cases) {
        Engine::Colour got = rain.ColourAt(c.hour);
        EXPECT_NEAR(got.r, c.colour.r, 1e-5f) << c.hour;
        EXPECT_NEAR(got.g, c.colour.g, 1e-5f) << c.hour;
        EXPECT_NEAR(got.b, c.colour.b, 1e-5f) << c.hour;
        EXPECT_NEAR(got.a, c.colour.a, 1e-5f) << c.hour;
    }
}

TEST_F(AmbienceTest, LensFlareDimsWithItsDistanceFromTheMainCamera) {
    Engine::GameObject* camera = rt->CreateGameObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::Camera>();
    Engine::GameObject* light = rt->CreateGameObject("Airport light");
    auto* flare = light->AddComponent<Engine::LensFlare>();
    light->AddComponent<Game::Core::LensFlareBrightness>()->defaultbrightness = 0.8f;
    struct Case {
        float distance, brightness;
    };
    const Case cases[] = {{0, 0.8f}, {500, 0.4f}, {2000, 0}};
    for (const Case& c : cases) {
        light->transform()->SetPosition({0, 0, c.distance});
        rt->Step(Frame);
        EXPECT_NEAR(flare->brightness, c.brightness, 1e-5f) << c.distance;
    }
}

TEST_F(AmbienceTest, ThunderRollsOnAndAnEmptyListIsReportedOnce) {
    std::vector<std::unique_ptr<Engine::AudioClip>> clips;
    for (const char* name : {"thunder1", "thunder2"}) clips.push_back(Engine::AudioClip::Tone(name, 60, 0.5f, 8000));
    auto* source = rt->CreateGameObject("Storm")->AddComponent<Engine::AudioSource>();
    auto* thunder = source->gameObject()->AddComponent<Game::Core::ThunderSFX>();
    for (auto& clip : clips) thunder->thunders.emplace_back(clip.get());
    rt->Step(Frame);
    EXPECT_TRUE(source->isPlaying());
    rt->StepSeconds(3, Frame);  // six clips' length: each one that ends is followed by another
    EXPECT_TRUE(source->isPlaying());

    auto* quiet = rt->CreateGameObject("Calm")->AddComponent<Engine::AudioSource>();
    quiet->gameObject()->AddComponent<Game::Core::ThunderSFX>();
    rt->StepFrames(10, Frame);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(Warnings(), 1u);
}

}  // namespace

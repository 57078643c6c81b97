/*
 * Tests the scripts that set volumes, rain colour and flare brightness from height, speed, hour,
 * camera distance and what the player controls. Pure functions such as VolumeAt and ColourAt are
 * checked with tables of inputs; the rest run in a headless runtime and are read back from the
 * audio source or flare after stepping. Control puts a test object into the shared input system,
 * and its tag decides whether the player counts as walking or flying. Warnings shows that a
 * missing setup is reported once, not on each frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/IControllable.h"
#include "game/foundation/TimeCycle.h"
#include "game/player/LensFlareBrightness.h"
#include "game/player/MusicPlayer.h"
#include "game/player/RainColor.h"
#include "game/player/SeaWaves.h"
#include "game/player/ThunderSFX.h"
#include "game/player/TimeBasedAudioPlayer.h"
#include "tests/support/HeadlessRuntime.h"

using Engine::Vector3;

namespace {

// One sixty-fourth is exact in binary, so 64 steps add up to a whole second with no rounding
// drift.
constexpr double Frame = 1.0 / 64.0;

// Something the player controls, standing where the test puts it.
class Controllable : public Engine::Component, public Game::Control::IControllable {
public:
    // Scripts handed an IControllable reach the position, tag and rigidbody through this object,
    // so it must be the one the component sits on.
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

// Hands control to a new object, tagged as the walking pilot or not.
Engine::GameObject* Control(Engine::Runtime& rt, const std::string& name, bool pilot) {
    Engine::GameObject* go = rt.CreateGameObject(name);
    if (pilot) go->SetTag("Player");
    // The tag is set before the object is handed over, so a pilot is never briefly in control
    // while untagged.
    Game::Input::InputSystem::Instance()->SetControlObject(go->AddComponent<Controllable>());
    return go;
}

TEST(SeaWavesVolume, FallsFromPointThreeAtFiveToSilenceAtFifty) {
    struct Case {
        float height, volume;
    };
    // Between 5 and 50 the fall is linear: 27.5 is halfway, giving half of 0.3. The outer heights
    // check that the volume is held at both ends.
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
    // Destroying the plane leaves nothing controlled; the source keeps the 0.15 it had instead of
    // going back to 0.7 or to silence.
    rt->Destroy(plane);
    rt->StepFrames(3, Frame);
    EXPECT_NEAR(source->volume, 0.15f, 1e-5f);
}

TEST(RainColorBlend, FollowsTheCurveClampedToTheTwoColours) {
    Game::Core::RainColor rain;
    rain.a = {0, 0, 0, 1};
    rain.b = {1, 0.5f, 0.2f, 0};
    // The curve leaves the range 0 to 1 at both ends. Unclamped, hour 6 would give a red of -1 and
    // hour 18 a red of 2; clamped, they give exactly a and b. Hour 12 has weight 0.5 and lands
    // halfway in all four channels, alpha included.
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
    // The camera is never moved, so the light's z alone sets the distance. At 500 half of the
    // default 0.8 is left, and at 2000 the result stops at 0 instead of turning negative.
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
    // Ten frames with an empty list yield a single warning, and since the count covers the whole
    // test, the storm with clips raised none.
    rt->StepFrames(10, Frame);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_EQ(Warnings(), 1u);
}

struct MusicPlayerTest : AmbienceTest {
    std::vector<std::unique_ptr<Engine::AudioClip>> clips;
    Engine::AudioSource* source = nullptr;
    Game::Core::MusicPlayer* music = nullptr;

    void SetUp() override {
        AmbienceTest::SetUp();
        for (const char* name : {"flight1", "flight2", "flight3"}) clips.push_back(Engine::AudioClip::Tone(name, 220, 0.5f, 8000));
        source = rt->CreateGameObject("Music")->AddComponent<Engine::AudioSource>();
        music = source->gameObject()->AddComponent<Game::Core::MusicPlayer>();
        for (auto& clip : clips) music->clips.emplace_back(clip.get());
    }
    // The clips in the order they start over `seconds`.
    std::vector<std::string> PlayedOver(double seconds) {
        std::vector<std::string> played;
        Engine::AudioClip* last = nullptr;
        for (double t = 0; t < seconds; t += Frame) {
            rt->Step(Frame);
            // A start is noticed by a change of clip pointer, so one clip played twice running
            // would count once. The playlist holds three distinct clips, so each advance shows up.
            if (source->clip() != last && source->clip() != nullptr) played.push_back(source->clip()->GetName());
            last = source->clip();
        }
        return played;
    }
};

TEST_F(MusicPlayerTest, WithNothingControlledItIsSilentAndPlaysNothing) {
    source->volume = 0.5f;
    rt->StepFrames(5, Frame);
    EXPECT_EQ(source->volume, 0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(music->j, 0);
}

TEST_F(MusicPlayerTest, OnFootThePlaylistAdvancesSilentlyAndWrapsAround) {
    Control(*rt, "Pilot", true);
    // Half-second clips start at 0, 0.5, 1 and 1.5 seconds, so 1.9 takes in the fourth start, the
    // wrap to flight1, but not a fifth at 2.
    const std::vector<std::string> played = PlayedOver(1.9);
    EXPECT_EQ(played, (std::vector<std::string>{"flight1", "flight2", "flight3", "flight1"}));
    EXPECT_EQ(source->volume, 0);
    EXPECT_FALSE(source->loop);
}

TEST_F(MusicPlayerTest, FlyingFadesInOverThirtySecondsFromTheCurrentClipAndOnFootCutsItAtOnce) {
    Control(*rt, "Pilot", true);
    // At 0.6 seconds the first clip is over and the second is playing, so a restart on boarding
    // would show as a change back to flight1.
    rt->StepSeconds(0.6, Frame);
    Engine::GameObject* plane = Control(*rt, "Cessna 172", false);
    const std::string current = source->clip()->GetName();
    rt->Step(Frame);
    EXPECT_EQ(source->clip()->GetName(), current) << "boarding does not restart the playlist";
    struct Case {
        double seconds;  // of flight so far
        float volume;
    };
    const Case cases[] = {{10, 0.1f}, {20, 0.2f}, {30, 0.3f}, {45, 0.3f}};
    // One frame was already flown in the check above, so it is taken off the first wait.
    double flown = Frame;
    for (const Case& c : cases) {
        rt->StepSeconds(c.seconds - flown, Frame);
        flown = c.seconds;
        // The fade gains 0.3 over 30 seconds, or 0.01 a second, and the tolerance is what it gains
        // in two frames. From 30 seconds on it holds at 0.3.
        EXPECT_NEAR(source->volume, c.volume, 0.3f / 30 * 2 * Frame) << c.seconds;
    }
    rt->Destroy(plane);
    Control(*rt, "Pilot", true);
    rt->Step(Frame);
    EXPECT_EQ(source->volume, 0);
}

TEST_F(MusicPlayerTest, AnEmptyPlaylistIsReportedOnceAndPlaysNothing) {
    music->clips.clear();
    Control(*rt, "Cessna 172", false);
    rt->StepFrames(20, Frame);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(music->j, 0);
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_GT(source->volume, 0) << "the fade still runs";
}

TEST(TimeBasedAudioVolume, TheHourSetsItAndFlightFadesBySpeedThenHeight) {
    Game::Core::TimeBasedAudioPlayer player;
    player.timeVolume = Engine::Curve::Linear(6, 0, 12, 0.8f);
    struct Case {
        bool bySpeed, byAltitude, flying;
        float hour, speed, height, volume;
    };
    // The hour gives a base from 0 at 6 to 0.8 at 12, and each enabled fade multiplies it while
    // flying. Speed 15 of 30 leaves a half, so 0.4; height 25 of 100 leaves three quarters, so
    // 0.6.
    const Case cases[] = {
        {true, true, false, 9, 60, 200, 0.4f},   // on foot neither fade applies
        {false, false, true, 12, 60, 200, 0.8f},  // both fades off
        {true, false, true, 12, 15, 200, 0.4f},
        {true, false, true, 12, 45, 0, 0},        // silent from 30 per second
        {false, true, true, 12, 60, 25, 0.6f},
        {false, true, true, 12, 0, -10, 0.8f},    // below the ground counts as on it
        {false, true, true, 12, 0, 150, 0},       // silent from 100 up
        {true, true, true, 12, 15, 50, 0.2f},     // the speed's half, then the height's half of that
        {true, true, true, 3, 0, 0, 0},           // the curve's value before its first key
    };
    for (const Case& c : cases) {
        player.fadeBySpeed = c.bySpeed;
        player.fadeByAltitude = c.byAltitude;
        EXPECT_NEAR(player.VolumeAt(c.hour, c.flying, c.speed, c.height), c.volume, 1e-5f)
            << c.hour << " h, " << c.speed << " m/s, " << c.height << " m, flying " << c.flying;
    }
}

TEST_F(AmbienceTest, TimeBasedAudioFollowsTheClockAndTheFlyingBodysSpeed) {
    auto* cycle = rt->CreateGameObject("Sky")->AddComponent<Foundation::TimeCycle>();
    auto* source = rt->CreateGameObject("Birds")->AddComponent<Engine::AudioSource>();
    auto* player = source->gameObject()->AddComponent<Game::Core::TimeBasedAudioPlayer>();
    // Each hour is worth 0.01 of volume. At 12 that is 0.12; at 18 it is 0.18, halved to 0.09 by a
    // speed of 15.
    player->timeVolume = Engine::Curve::Linear(0, 0, 24, 0.24f);
    player->fadeBySpeed = true;
    rt->Step(Frame);
    cycle->SetTime(12);
    rt->Step(Frame);
    EXPECT_NEAR(source->volume, 0.12f, 1e-3f) << "nothing controlled: the hour alone";

    Engine::GameObject* plane = Control(*rt, "Cessna 172", false);
    auto* body = plane->AddComponent<Engine::Rigidbody>();
    // Gravity would add speed during the step and lower the expected volume.
    body->useGravity = false;
    body->SetVelocity({0, 0, 15});
    cycle->SetTime(18);
    rt->Step(Frame);
    EXPECT_NEAR(source->volume, 0.09f, 1e-3f);
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(AmbienceTest, ACurveWithoutKeysIsReportedOnceAndStaysSilent) {
    rt->CreateGameObject("Sky")->AddComponent<Foundation::TimeCycle>();
    auto* source = rt->CreateGameObject("Birds")->AddComponent<Engine::AudioSource>();
    // The player keeps its default curve, which has no keys and so no volume to offer for the
    // hour; the source must go to 0 with one warning over ten frames.
    source->gameObject()->AddComponent<Game::Core::TimeBasedAudioPlayer>();
    rt->StepFrames(10, Frame);
    EXPECT_EQ(source->volume, 0);
    EXPECT_EQ(Warnings(), 1u);
}

}  // namespace

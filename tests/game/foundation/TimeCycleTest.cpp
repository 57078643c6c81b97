/*
 * Checks the clock and sky blending of TimeCycle at three levels. The plain tests call its static
 * helpers with bare keyframes. The TimeCycleTest fixture builds a small scene in code, sets the
 * hour, steps frames and compares the render settings, the two lights, the shader globals and the
 * clock text with values blended by hand. The last test loads the shipped content and checks that
 * its keyframes are ordered and cover the day. An hour lasts one minute of scaled time, so an
 * expected hour follows from the number of frames stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/ui/Text.h"
#include "game/foundation/TimeCycle.h"
#include "game/ui/GeneralInterface.h"

using Foundation::TimeCycle;
using Foundation::TimeCycleData;

namespace {

// Binary-exact frames: sums of them are exact, so refreshes fall on whole seconds.
constexpr double Frame = 1.0 / 64.0;

// Fills in the hour alone, which is enough for the index and blend-factor helpers; the fixture
// adds colours, material and directions on top.
TimeCycleData Key(float hour) {
    TimeCycleData k;
    k._time = hour;
    return k;
}

TEST(TimeCycleClock, TextPadsHoursWithASpaceAndMinutesWithAZero) {
    struct Case {
        float hours;
        const char* text;
    };
    // The fraction becomes minutes: 13.05 is 13 hours and 0.05 * 60 = 3 minutes, and 23.99 gives
    // 59.4, shown as 59. Hour 24 prints as 24:00 and not 0:00, in line with Wrap, which leaves
    // exactly 24 alone.
    const Case cases[] = {{0, " 0:00"}, {7, " 7:00"}, {7.5f, " 7:30"}, {13.05f, "13:03"}, {23.99f, "23:59"}, {24, "24:00"}};
    for (const Case& c : cases) EXPECT_EQ(TimeCycle::ClockText(c.hours), c.text) << c.hours;
}

TEST(TimeCycleKeyframes, IndexAndBlendFactorAcrossTheDay) {
    const std::vector<TimeCycleData> keys{Key(6), Key(12), Key(20)};
    struct Case {
        float hours;
        int index;
        float t;
    };
    // The index names the keyframe being blended towards, and the factor is the share of the way
    // there from the one before. At 8 that is (8 - 6) / (12 - 6). An hour exactly on a keyframe
    // already belongs to the next span with factor 0, so 6 gives index 1, and 20, the last, gives
    // index 0.
    const Case cases[] = {
        {8, 1, 2.0f / 6.0f},
        {22, 0, 0.2f},  // from 20 towards the next morning's 6
        {3, 0, 0.7f},   // from yesterday's 20, taken as -4
        {6, 1, 0},
        {20, 0, 0},
        {12, 2, 0},
    };
    for (const Case& c : cases) {
        int index = TimeCycle::KeyframeIndex(keys, c.hours);
        EXPECT_EQ(index, c.index) << c.hours;
        EXPECT_NEAR(TimeCycle::BlendFactor(keys, index, c.hours), c.t, 1e-5) << c.hours;
    }
    // One keyframe blends from itself to itself: 0 / 0 counts as 0, not as the clamp's NaN.
    const std::vector<TimeCycleData> single{Key(6)};
    EXPECT_EQ(TimeCycle::BlendFactor(single, 0, 6), 0);
    // A NaN hour also yields factor 0, which keeps NaN out of a blend that uses it.
    EXPECT_EQ(TimeCycle::BlendFactor(keys, 0, std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(TimeCycleKeyframes, WrapTakesWholeDaysOffAboveTwentyFour) {
    // The hour is reduced only once it exceeds 24: 49 - 2 * 24 = 1. A negative hour passes through
    // unchanged, so callers can't count on a result between 0 and 24 for it.
    EXPECT_EQ(TimeCycle::Wrap(24), 24);
    EXPECT_EQ(TimeCycle::Wrap(25.5f), 1.5f);
    EXPECT_EQ(TimeCycle::Wrap(49), 1);
    EXPECT_EQ(TimeCycle::Wrap(-2), -2);
}

// The environment as the scene authors it: sun and moon, keyframes at 6, 12 and 20 with their own
// skybox materials, direction objects and colours, and the in-game screen's clock.
struct TimeCycleTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> rt;
    // Owns the keyframe materials, which the keyframes merely point to. They must outlive the
    // cycle, so TearDown destroys the runtime first.
    std::vector<std::unique_ptr<Engine::Material>> materials;
    TimeCycle* cycle = nullptr;
    Engine::Light* sun = nullptr;
    Engine::Light* moon = nullptr;
    Engine::Text* clock = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        auto* screen = rt->CreateGameObject("General Interface")->AddComponent<Game::UI::GeneralInterface>();
        clock = rt->CreateGameObject("Clock")->AddComponent<Engine::Text>();
        screen->clock = clock;
        sun = rt->CreateGameObject("sun")->AddComponent<Engine::Light>();
        moon = rt->CreateGameObject("moon")->AddComponent<Engine::Light>();
        Engine::RenderSettings::Get().sun = sun;
        Engine::RenderSettings::Get().moon = moon;

        Engine::GameObject* go = rt->CreateGameObject("Time Cycle");
        // Kept inactive until sun, moon and keyframes are in place, so that nothing run on
        // activation finds them empty. SetActive(true) therefore has to stay last.
        go->SetActive(false);
        cycle = go->AddComponent<TimeCycle>();
        cycle->sun = sun;
        cycle->moon = moon;
        struct Authored {
            float hour;
            const char* sky;
            float sunPitch, moonPitch, intensity;
        };
        const Authored authored[] = {{6, "#FF8040", 5, 170, 0.4f}, {12, "#4080FF", 90, 270, 1.2f}, {20, "#102040", 175, 30, 0}};
        // Exposure is the hour itself and the ambient and light colours hold hour / 24, so between
        // two keyframes of one day the blend gives back the current hour, or that hour / 24.
        // FromHex is dereferenced unchecked, so the sky strings must be valid colours.
        for (const Authored& a : authored) {
            TimeCycleData k = Key(a.hour);
            auto m = std::make_unique<Engine::Material>();
            m->shader = "Skybox";
            m->SetColour("_SkyTint", *Engine::Colour::FromHex(a.sky));
            m->SetFloat("_Exposure", a.hour);
            // The raw pointer has to be taken before the move below, which leaves m null.
            k.material = m.get();
            materials.push_back(std::move(m));
            k.fogColor = *Engine::Colour::FromHex(a.sky);
            k.skyColor = Engine::Colour{a.hour / 24, 0, 0, 1};
            k.equatorColor = Engine::Colour{0, a.hour / 24, 0, 1};
            k.sunColor = Engine::Colour{1, a.hour / 24, 0, 1};
            k.moonColor = Engine::Colour{0, 0, a.hour / 24, 1};
            k.sunIntensity = a.intensity;
            Engine::GameObject* s = rt->CreateGameObject("sun dir");
            s->transform()->SetEulerAngles({a.sunPitch, 30, 0});
            Engine::GameObject* mo = rt->CreateGameObject("moon dir");
            mo->transform()->SetEulerAngles({a.moonPitch, 200, 0});
            k.sunDirection = s;
            k.moonDirection = mo;
            cycle->timeCycles.push_back(k);
        }
        go->SetActive(true);
    }
    void TearDown() override {
        // The runtime goes while stderr logging is still off, so messages from its shutdown stay
        // quiet too.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    Engine::RenderSettings& Settings() { return Engine::RenderSettings::Get(); }
    // Past the start routine's two frames and the refresh that follows SetTime(7).
    void Begin() { rt->StepFrames(4, Frame); }
    // A stopped clock keeps the hour exact; the frame after SetTime blends with the new keyframe index.
    void HoldAt(float hour) {
        // Stopping comes before the step, which could otherwise carry the hour past the requested
        // one and spoil the exact blend values.
        cycle->isTimeStopped = true;
        cycle->SetTime(hour);
        rt->Step(Frame);
    }
};

TEST_F(TimeCycleTest, RunStartsAtSevenAndAdvancesAnHourPerMinute) {
    Begin();
    EXPECT_NEAR(cycle->time, 7, 1e-3);
    EXPECT_EQ(clock->text, " 7:00");
    rt->StepSeconds(60, Frame);
    EXPECT_EQ(clock->text, " 8:00");
    EXPECT_NEAR(cycle->time, 8, 1e-3);
}

TEST_F(TimeCycleTest, RefreshesOncePerSecondOfScaledTime) {
    Begin();
    // Counts the frames in which lastTime changed, taking each change as one refresh.
    auto refreshesOver = [&](int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i) {
            float before = cycle->lastTime;
            rt->Step(Frame);
            if (cycle->lastTime != before) ++n;
        }
        return n;
    };
    // 640 frames are 10 s. At time scale 2 the same frames cover 20 s of scaled time and give 20
    // refreshes.
    EXPECT_EQ(refreshesOver(64 * 10), 10);
    rt->clock().SetTimeScale(2);
    EXPECT_EQ(refreshesOver(64 * 10), 20);
    // ...and the hour takes half the frames.
    const float start = cycle->time;
    // 1920 frames are 30 s unscaled and 60 s scaled, which is one hour.
    rt->StepFrames(64 * 30, Frame);
    EXPECT_NEAR(cycle->time - start, 1, 1e-3);
}

TEST_F(TimeCycleTest, SkyBlendsBetweenTheKeyframesAroundTheHour) {
    Begin();
    HoldAt(9);  // halfway from 6 to 12
    const TimeCycleData& dawn = cycle->timeCycles[0];
    const TimeCycleData& noon = cycle->timeCycles[1];
    EXPECT_EQ(cycle->index, 1);
    Engine::Colour fog = Settings().fogColour;
    Engine::Colour expected = Engine::Colour::Lerp(dawn.fogColor, noon.fogColor, 0.5f);
    EXPECT_NEAR(fog.r, expected.r, 1e-5);
    EXPECT_NEAR(fog.b, expected.b, 1e-5);
    EXPECT_NEAR(Settings().ambientSkyColour.r, 9.0f / 24, 1e-5);
    EXPECT_NEAR(Settings().ambientEquatorColour.g, 9.0f / 24, 1e-5);
    // The skybox in use is the cycle's own material, not one of the keyframes'. With factor 0.5
    // its exposure lies between 6 and 12 at 9, and the sun's intensity between 0.4 and 1.2 at 0.8.
    ASSERT_EQ(Settings().skybox.Get(), cycle->mat.get());
    EXPECT_NEAR(cycle->mat->GetFloat("_Exposure"), 9, 1e-4);
    EXPECT_EQ(cycle->mat->shader, "Skybox");
    EXPECT_NEAR(sun->intensity, 0.8f, 1e-5);
    EXPECT_NEAR(sun->colour.g, 9.0f / 24, 1e-5);
    EXPECT_NEAR(moon->colour.b, 9.0f / 24, 1e-5);
    Engine::Quaternion halfway = Engine::Quaternion::Slerp(dawn.sunDirection->transform()->rotation(),
                                                           noon.sunDirection->transform()->rotation(), 0.5f);
    // Compared by angle and not by component, because a quaternion and its negation stand for the
    // same rotation.
    EXPECT_NEAR(Engine::Quaternion::Angle(sun->transform()->rotation(), halfway), 0, 0.05);
    // Late evening blends from 20 towards the next morning.
    HoldAt(22);
    EXPECT_EQ(cycle->index, 0);
    // Index 0 makes the last keyframe the source and the first one the target; 2 of the 10 hours
    // between them have passed, hence 0.2.
    expected = Engine::Colour::Lerp(cycle->timeCycles[2].fogColor, dawn.fogColor, 0.2f);
    EXPECT_NEAR(Settings().fogColour.r, expected.r, 1e-5);
}

TEST_F(TimeCycleTest, OvercastPointsBothLightsUpWithTheSunDarkWhileFogFollowsTheHour) {
    Begin();
    cycle->isOvercast = true;
    // At 12 the second keyframe applies unblended. It is authored with intensity 1.2 and pitches
    // of 90 and 270, so the results below can only come from the overcast flag, while the ambient
    // sky stays at 12 / 24 = 0.5.
    HoldAt(12);
    EXPECT_NEAR(Engine::Vector3::Distance(sun->transform()->forward(), {0, 1, 0}), 0, 1e-5);
    EXPECT_NEAR(Engine::Vector3::Distance(moon->transform()->forward(), {0, 1, 0}), 0, 1e-5);
    EXPECT_EQ(sun->intensity, 0);
    EXPECT_NEAR(Settings().ambientSkyColour.r, 0.5f, 1e-5);
    Engine::Colour noonFog = cycle->timeCycles[1].fogColor;
    EXPECT_NEAR(Settings().fogColour.b, noonFog.b, 1e-5);
}

TEST_F(TimeCycleTest, ShaderVectorsAreTheNegatedForwardsOfTheLights) {
    Begin();
    // One hour from each span between keyframes. No frame is stepped after SetTime, so lights and
    // globals have to agree as soon as it returns.
    for (float hour : {3.0f, 9.0f, 16.5f}) {
        cycle->SetTime(hour);
        Engine::Vector3 s = sun->transform()->forward(), m = moon->transform()->forward();
        Engine::Vector4 gs = Engine::Shader::GetGlobalVector("GlobalSunDirection");
        Engine::Vector4 gm = Engine::Shader::GetGlobalVector("GlobalMoonDirection");
        EXPECT_NEAR(gs.x, -s.x, 1e-6);
        EXPECT_NEAR(gs.y, -s.y, 1e-6);
        EXPECT_NEAR(gs.z, -s.z, 1e-6);
        EXPECT_EQ(gs.w, 0);
        EXPECT_NEAR(gm.x, -m.x, 1e-6);
        EXPECT_NEAR(gm.y, -m.y, 1e-6);
        EXPECT_NEAR(gm.z, -m.z, 1e-6);
    }
}

TEST_F(TimeCycleTest, StoppedClockJumpsOnReleaseUnlessSetTimeIsCalled) {
    Begin();
    cycle->SetTime(10);
    cycle->isTimeStopped = true;
    // The hour holds at 10 for 120 s, but elapsed time still counts underneath, so the first frame
    // after the release lands on 10 + 120 / 60 = 12.
    rt->StepSeconds(120, Frame);
    EXPECT_EQ(cycle->time, 10);
    cycle->isTimeStopped = false;
    rt->Step(Frame);
    EXPECT_NEAR(cycle->time, 12, 1e-3);

    // Set while stopped: exactly the hour, and the clock goes on from there once released.
    cycle->isTimeStopped = true;
    // This stop hides 77.3 / 60, about 1.29 hours, of progress. SetTime has to cancel it:
    // gameTime() agrees with the set hour at once, and the release goes on from 23 without a jump.
    rt->StepSeconds(77.3, Frame);
    for (float hour : {19.75f, 7.0f, 0.5f, 23.0f}) {
        cycle->SetTime(hour);
        EXPECT_EQ(cycle->time, hour);
        EXPECT_NEAR(cycle->gameTime(), hour, 1e-3);
    }
    cycle->isTimeStopped = false;
    rt->Step(Frame);
    EXPECT_NEAR(cycle->time, 23, 1e-3);
    EXPECT_EQ(clock->text, "23:00");
}

TEST_F(TimeCycleTest, EmptyKeyframesSkipTheSky) {
    // Cleared before the first frame is stepped, so the fog read next is the value from before any
    // frame ran.
    cycle->timeCycles.clear();
    const Engine::Colour fog = Settings().fogColour;
    Begin();
    cycle->SetTime(15);
    rt->Step(Frame);
    EXPECT_EQ(clock->text, "15:00");
    // Two more seconds bring further refreshes, which must still leave fog and skybox alone.
    rt->StepSeconds(2, Frame);
    EXPECT_EQ(Settings().fogColour, fog);
    EXPECT_EQ(Settings().skybox.Get(), nullptr);
}

TEST(TimeCycleContent, EnvironmentKeyframesCoverTheDayWithOneSkyShader) {
    Engine::Log::SetStderrEnabled(false);
    Engine::RuntimeOptions opts;
    opts.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
    Engine::Runtime rt{std::move(opts)};
    rt.LoadScene(1);
    rt.StepFrames(5, Frame);
    TimeCycle* cycle = TimeCycle::Instance();
    ASSERT_NE(cycle, nullptr);
    ASSERT_NE(cycle->sun.Get(), nullptr);
    ASSERT_NE(cycle->moon.Get(), nullptr);
    EXPECT_NE(cycle->sun.Get(), cycle->moon.Get());
    EXPECT_EQ(Engine::RenderSettings::Get().sun.Get(), cycle->sun.Get());
    EXPECT_EQ(Engine::RenderSettings::Get().moon.Get(), cycle->moon.Get());
    const auto& keys = cycle->timeCycles;
    ASSERT_GE(keys.size(), 4u);
    bool dawn = false, noon = false, dusk = false, night = false;
    for (size_t i = 0; i < keys.size(); ++i) {
        // Strictly rising hours give each span between neighbours a length above 0 for the blend
        // to divide by.
        if (i > 0) {
            EXPECT_LT(keys[i - 1].time(), keys[i].time()) << "keyframe " << i;
        }
        ASSERT_NE(keys[i].material.Get(), nullptr) << "keyframe " << i;
        // The sky is drawn with one blended material, and a material has one shader, so the
        // keyframes can't differ in it.
        EXPECT_EQ(keys[i].material->shader, keys[0].material->shader);
        EXPECT_TRUE(keys[i].sunDirection && keys[i].moonDirection) << "keyframe " << i;
        float h = keys[i].time();
        dawn |= h >= 4 && h <= 7;
        noon |= h >= 11 && h <= 13;
        dusk |= h >= 18 && h <= 20.5f;
        // Night crosses midnight, so its check joins two ranges.
        night |= h >= 21 || h <= 3;
    }
    EXPECT_TRUE(dawn && noon && dusk && night);
    // The run begins at 7 with the sky of that hour, and the sun above the horizon.
    EXPECT_NEAR(cycle->time, 7, 1e-2);
    EXPECT_EQ(Engine::RenderSettings::Get().skybox.Get(), cycle->mat.get());
    EXPECT_LT(cycle->sun->transform()->forward().y, 0) << "the light comes down from the sky";
    EXPECT_GT(cycle->sun->intensity, 0.5f);
    cycle->isTimeStopped = true;
    cycle->SetTime(1.5f);
    // As in HoldAt, the frame after SetTime blends with the keyframe index of the new hour before
    // the lights are read.
    rt.Step(Frame);
    EXPECT_EQ(cycle->sun->intensity, 0) << "no sun at night";
    EXPECT_LT(cycle->moon->transform()->forward().y, 0) << "the moon is up";
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace

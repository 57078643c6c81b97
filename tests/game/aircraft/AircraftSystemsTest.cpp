// Gear sound, control-tower radio, strobe beats, camera positions, brake squeal and wheel roll.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftAnimController.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftBrakeSound.h"
#include "game/aircraft/AircraftCameraSwitcher.h"
#include "game/aircraft/AircraftWheelRollSound.h"
#include "game/aircraft/ControlTower.h"
#include "game/aircraft/FlashingFlare.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/IntSO.h"
#include "tests/game/aircraft/FlightFixture.h"

namespace {

using Game::Control::AircraftAnimController;
using Game::Control::AircraftBrakeSound;
using Game::Control::AircraftCameraSwitcher;
using Game::Control::AircraftWheelRollSound;
using Game::Control::ControlTower;
using Game::Control::FlashingFlare;

struct SystemsTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Engine::Scene* scene = rt.CreateScene("game");
    // Keeps the clips alive for the whole test, as sources are handed plain pointers. The
    // unique_ptr elements keep those pointers valid when the vector grows.
    std::vector<std::unique_ptr<Engine::AudioClip>> clips;
    std::shared_ptr<Engine::CapturingLogSink> log = std::make_shared<Engine::CapturingLogSink>();

    SystemsTest() { Engine::Log::AddSink(log); }
    ~SystemsTest() override { Engine::Log::RemoveSink(log); }

    Engine::AudioClip* Clip(const char* name, float seconds) {
        clips.push_back(Engine::AudioClip::Tone(name, 440, seconds));
        return clips.back().get();
    }
    // Adds a source that stays silent until the code under test starts it. The clip may be null,
    // for components that choose their own.
    Engine::AudioSource* Source(Engine::GameObject* on, Engine::AudioClip* clip) {
        auto* s = on->AddComponent<Engine::AudioSource>();
        s->playOnAwake = false;
        s->SetClip(clip);
        return s;
    }
};

TEST_F(SystemsTest, GearOpensForwardFromTheStartAndClosesBackwardsFromTheEndToZero) {
    Engine::GameObject* plane = rt.CreateGameObject("Plane", scene);
    auto* gear = plane->AddComponent<AircraftAnimController>();
    Engine::AudioSource* motor = Source(plane, Clip("gear", 1.0f));
    gear->gears.Reset(motor);
    rt.Step();

    // Closing plays the opening sound in reverse: pitch -1 from 0.9 s into the one-second clip.
    // After 0.5 s it stands at 0.4.
    gear->SetGears(false);
    EXPECT_FALSE(gear->GetGears());
    EXPECT_EQ(motor->pitch, -1);
    EXPECT_NEAR(motor->time(), 0.9f, 1e-3f);
    EXPECT_TRUE(motor->isPlaying());
    rt.StepSeconds(0.5);
    EXPECT_NEAR(motor->time(), 0.4f, 0.05f);
    // In total 1.1 s have run backwards from 0.9, so playback has reached the start of the clip
    // and stopped by itself.
    rt.StepSeconds(0.6);
    EXPECT_FALSE(motor->isPlaying());

    gear->SetGears(true);
    EXPECT_TRUE(gear->GetGears());
    EXPECT_EQ(motor->pitch, 1);
    EXPECT_NEAR(motor->time(), 0.01f, 1e-3f);
    EXPECT_TRUE(motor->isPlaying());
}

TEST_F(SystemsTest, ControlTowerStartsOnTheSecondClipWrapsAndMutesOnToggle) {
    Engine::GameObject* tower = rt.CreateGameObject("Tower", scene);
    // No clip on the source: the radio has to put one of its own there.
    Engine::AudioSource* source = Source(tower, nullptr);
    auto* radio = tower->AddComponent<ControlTower>();
    for (const char* n : {"a", "b", "c"}) radio->clips.emplace_back(Clip(n, 0.5f));
    std::vector<bool> heard;
    ControlTower::OnToggle().Subscribe(nullptr, [&](bool t) { heard.push_back(t); });

    // The first frame already moves the index from 0 to 1. The waits below follow it to 2 and then
    // back to 0, with 60 as the limit for each.
    rt.Step();
    EXPECT_EQ(radio->index, 1);
    EXPECT_EQ(source->clip(), radio->clips[1].Get());
    EXPECT_TRUE(source->isPlaying());
    ASSERT_TRUE(rt.StepUntil([&] { return radio->index == 2; }, 60));
    ASSERT_TRUE(rt.StepUntil([&] { return radio->index == 0; }, 60));
    EXPECT_EQ(source->clip(), radio->clips[0].Get());

    // True means muted here, not switched on; listeners of OnToggle get the same value.
    radio->Toggle(true);
    EXPECT_TRUE(source->mute);
    radio->Toggle(false);
    EXPECT_FALSE(source->mute);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(SystemsTest, TheCockpitsTowerToggleReachesTheRadioWhileTheTowerLives) {
    // The tower's scene loads before the cockpit's.
    Engine::GameObject* tower = rt.CreateGameObject("Tower", scene);
    Engine::AudioSource* source = Source(tower, nullptr);
    tower->AddComponent<ControlTower>();
    // This frame lets the tower start before the cockpit exists, matching the load order given
    // above.
    rt.Step();
    auto* cockpit = rt.CreateGameObject("Cockpit", scene)->AddComponent<Game::UI::AircraftControlInterface>();
    auto* toggle = rt.CreateGameObject("Control Tower", scene)->AddComponent<Engine::Toggle>();
    // Starts the toggle in the on state without telling listeners, so the SetIsOn(false) below is
    // a real change.
    toggle->SetIsOnWithoutNotify(true);
    cockpit->_ctrlTower = toggle;
    std::vector<bool> heard;
    ControlTower::OnToggle().Subscribe(nullptr, [&](bool t) { heard.push_back(t); });
    rt.Step();

    toggle->SetIsOn(false);
    EXPECT_FALSE(source->mute);
    toggle->SetIsOn(true);
    EXPECT_TRUE(source->mute);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    // The destruction takes effect with the next step. The toggle then changes from on to off,
    // again a real change, yet heard stays at two entries and no listener is left on it.
    Engine::Object::Destroy(tower);
    rt.Step();
    toggle->SetIsOn(false);
    EXPECT_EQ(heard.size(), 2u) << "a destroyed tower no longer answers the toggle";
    EXPECT_EQ(toggle->onValueChanged.ListenerCount(), 0u);
}

TEST_F(SystemsTest, ControlTowerWithoutClipsStaysSilent) {
    Engine::GameObject* tower = rt.CreateGameObject("Tower", scene);
    Engine::AudioSource* source = Source(tower, nullptr);
    auto* radio = tower->AddComponent<ControlTower>();
    rt.StepFrames(3);
    // With an empty list there is nothing to advance to, so the index stays at 0 even after three
    // frames.
    EXPECT_EQ(radio->index, 0);
    EXPECT_FALSE(source->isPlaying());
}

TEST(FlashingFlareTest, LitOnBeatsZeroAndThreeOfEachCycle) {
    // Beats of 10 ms with the defaults; a cycle is 7 beats.
    struct Case {
        float clock;
        float brightness;
    } cases[] = {{0.0f, 1}, {0.005f, 1}, {0.015f, 0}, {0.025f, 0}, {0.035f, 1}, {0.045f, 0},
                 {0.065f, 0}, {0.075f, 1}, {0.105f, 1}, {12.345f, 0}};
    // Traced for 12.345: that is beat 1234, and 1234 modulo 7 is 2, so dark. 0.105 is beat 10,
    // which is beat 3 of the second cycle, so lit.
    for (const Case& c : cases) EXPECT_EQ(FlashingFlare::Brightness(c.clock, 7, 100), c.brightness) << c.clock;
    // A cycle of zero beats gives darkness instead of a remainder by zero.
    EXPECT_EQ(FlashingFlare::Brightness(1, 0, 100), 0) << "no division";
}

struct CameraRig {
    AircraftCameraSwitcher* switcher = nullptr;
    Engine::GameObject* parent = nullptr;
    std::vector<Engine::GameObject*> cameras;
};

// One position and one init channel serve every rig built here, so a change made through one
// switcher is seen by the others as well.
struct CameraSwitcherTest : SystemsTest {
    Foundation::IntSO position;
    Foundation::Events::EventChannel init;
    int inits = 0;

    CameraSwitcherTest() { init.OnNotify.Subscribe(nullptr, [this] { ++inits; }); }

    CameraRig Rig(const std::string& name, int count) {
        CameraRig rig;
        Engine::GameObject* plane = rt.CreateGameObject(name, scene);
        rig.parent = rt.CreateGameObject(name + " cameras", scene);
        rig.parent->transform()->SetParent(plane->transform(), false);
        // The cameras' parent starts hidden, so that a case can see Initialize show it.
        rig.parent->SetActive(false);
        rig.switcher = plane->AddComponent<AircraftCameraSwitcher>();
        rig.switcher->virtualCamerasParent.Reset(rig.parent);
        rig.switcher->cameraPositionID.Reset(&position);
        rig.switcher->OnCamSwitcherInit.Reset(&init);
        for (int i = 0; i < count; ++i) {
            Engine::GameObject* cam = rt.CreateGameObject(name + " cam " + std::to_string(i), scene);
            cam->transform()->SetParent(rig.parent->transform(), false);
            // The order of adding is the camera's index, which Live keeps in its result.
            rig.switcher->virtualCameras.emplace_back(cam);
            rig.cameras.push_back(cam);
        }
        return rig;
    }
    // Reads each camera's own flag, not whether it is visible in the hierarchy, so it also works
    // for a rig whose parent is still hidden.
    static std::vector<bool> Live(const CameraRig& rig) {
        std::vector<bool> live;
        for (auto* c : rig.cameras) live.push_back(c->activeSelf());
        return live;
    }
};

TEST_F(CameraSwitcherTest, InitializeShowsTheRigsAndResetsEverySwitcherToTheFirstCamera) {
    CameraRig a = Rig("A", 3), b = Rig("B", 3);
    position.SetValue(2);
    rt.Step();
    position.SetValue(2);
    EXPECT_EQ(Live(a), (std::vector<bool>{false, false, true}));

    // Only B is initialized, but this sets the shared position to 0, which moves A from its third
    // camera back to its first.
    b.switcher->Initialize();
    EXPECT_TRUE(b.parent->activeSelf());
    EXPECT_EQ(position.value(), 0);
    EXPECT_EQ(Live(a), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Live(b), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(inits, 1);

    // Two calls go from 0 to 2, the last of three cameras; the third call wraps to 0.
    b.switcher->NextCamera();
    b.switcher->NextCamera();
    EXPECT_EQ(Live(b), (std::vector<bool>{false, false, true}));
    b.switcher->NextCamera();
    EXPECT_EQ(position.value(), 0);

    b.switcher->DeactivateCameras();
    EXPECT_FALSE(b.parent->activeSelf());
}

TEST_F(CameraSwitcherTest, AStoredPositionBeyondTheCamerasSelectsTheFirstAndIsReportedOnce) {
    CameraRig a = Rig("A", 3);
    rt.Step();
    // Three cameras allow 0 to 2, so both 7 and 5 are out of range. Both fall back to the first
    // camera, but only the 7 is logged.
    position.SetValue(7);
    position.SetValue(5);
    EXPECT_EQ(Live(a), (std::vector<bool>{true, false, false}));
    int reports = 0;
    for (const auto& r : log->Records()) reports += r.text.find("exceeds virtualCameras") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(log->Contains("A: camera position 7"));
}

TEST_F(CameraSwitcherTest, NextCameraWithoutCamerasChangesNothing) {
    CameraRig a = Rig("A", 0);
    rt.Step();
    position.SetValue(0);
    a.switcher->NextCamera();
    EXPECT_EQ(position.value(), 0);
}

// The test field's aircraft with a brake squeal and a wheel roll added.
struct WheelSoundsTest : ::testing::Test, FlightTests::FlightField {
    std::unique_ptr<Engine::AudioClip> squealClip = Engine::AudioClip::Tone("squeal", 600, 0.3f);
    std::unique_ptr<Engine::AudioClip> rollClip = Engine::AudioClip::Tone("roll", 100, 2.0f);
    AircraftBrakeSound* brake = nullptr;
    AircraftWheelRollSound* roll = nullptr;
    Engine::AudioSource* squeal = nullptr;
    Engine::AudioSource* rolling = nullptr;
    Engine::ParticleSystem* spray = nullptr;

    WheelSoundsTest() {
        Engine::GameObject* plane = aircraft->gameObject();
        // Two audio sources sit on the same aircraft, so each sound component is given its own
        // explicitly below.
        squeal = plane->AddComponent<Engine::AudioSource>();
        squeal->playOnAwake = false;
        squeal->SetClip(squealClip.get());
        rolling = plane->AddComponent<Engine::AudioSource>();
        rolling->playOnAwake = false;
        rolling->loop = true;
        rolling->SetClip(rollClip.get());
        Engine::GameObject* sprayObject = rt->CreateGameObject("Spray");
        sprayObject->transform()->SetParent(plane->transform(), false);
        spray = sprayObject->AddComponent<Engine::ParticleSystem>();
        spray->playOnAwake = false;
        // Set before the roll component is added, which remembers it as the default rate. The
        // spray is later driven to 0 on dry ground and back to this 40 on water.
        spray->emission.rateOverTime = 40;

        brake = plane->AddComponent<AircraftBrakeSound>();
        brake->wheelBrakeSound.Reset(squeal);
        roll = plane->AddComponent<AircraftWheelRollSound>();
        roll->wheelRollSound.Reset(rolling);
        roll->waters.emplace_back(spray);
        for (auto& w : aircraft->wheels) {
            brake->wheels.push_back(w);
            roll->wheels.push_back(w);
        }
        // Lets the new components start and the aircraft settle on its wheels before a case
        // begins.
        Seconds(0.5);
    }
    // Counts one-shot voices, because the squeal is played that way; a second squeal on top of the
    // first would show as 2.
    int Squeals() const { return static_cast<int>(squeal->oneShotVoices().size()); }
    float Speed() const { return body->velocity().Magnitude(); }
    // Accelerates on the ground at 0.6 throttle, for 30 s at most, and checks that the aircraft
    // has not lifted off. A failed ASSERT leaves only this helper, not the calling test.
    void RollTo(float speed) {
        Controls(0.6f, 0, 0);
        ASSERT_TRUE(StepUntil([&] { return Speed() >= speed; }, 30));
        ASSERT_FALSE(flying());
    }
};

TEST_F(WheelSoundsTest, OneSquealPerFullPressAtSpeedWithEveryWheelDown) {
    ASSERT_EQ(roll->defaultEmissions, std::vector<float>{40});
    brake->Brake(1);
    rt->Step(Frame);
    EXPECT_EQ(Squeals(), 0) << "standing still";

    RollTo(6);
    brake->Brake(0.5f);
    rt->Step(Frame);
    EXPECT_EQ(Squeals(), 0) << "a partial press";
    // Full pressure at speed, the one combination that squeals. Holding it for five frames still
    // gives a count of 1, so the sound belongs to the press and not to the frame.
    brake->Brake(1);
    rt->StepFrames(5, Frame);
    EXPECT_EQ(Squeals(), 1) << "held: one squeal";
}

TEST_F(WheelSoundsTest, NoSquealWithTheWheelsInTheAir) {
    ASSERT_TRUE(TakeOff());
    // Waits until the aircraft is above 10, so that no wheel can still touch the runway. Roll
    // volume and spray must be 0 there too, despite the speed.
    ASSERT_TRUE(StepUntil([&] { return position().y > 10; }, 30));
    brake->Brake(1);
    rt->StepFrames(3, Frame);
    EXPECT_EQ(Squeals(), 0);
    EXPECT_EQ(rolling->volume, 0);
    EXPECT_EQ(spray->emission.rateOverTime, 0);
}

TEST_F(WheelSoundsTest, RollVolumeFollowsSpeedAndSprayOnlyOnWater) {
    RollTo(3);
    rt->Step(Frame);
    EXPECT_TRUE(rolling->isPlaying());
    // Full volume is reached at 7 m/s, so 3 m/s gives about 0.43. The tolerance covers the change
    // in speed during the frame.
    EXPECT_NEAR(rolling->volume, Engine::Mathf::Clamp01(Speed() / 7), 0.02f);
    // The spray keeps playing on dry ground with an emission rate of 0; the rate, not starting and
    // stopping, decides whether it shows.
    EXPECT_TRUE(spray->isPlaying());
    EXPECT_EQ(spray->emission.rateOverTime, 0) << "on the runway";

    Engine::WheelHit hit;
    ASSERT_TRUE(aircraft->wheels.at(1)->GetGroundHit(hit));
    // The tag is registered with the project before it is used. The runway collider under wheel 1
    // then counts as water, so the same ground gives spray on the next run.
    rt->project().tags.insert("Water");
    hit.collider->gameObject()->SetTag("Water");
    // 8 m/s is past the 7 at which the volume is clamped, hence exactly 1.
    RollTo(8);
    rt->Step(Frame);
    EXPECT_EQ(rolling->volume, 1);
    EXPECT_EQ(spray->emission.rateOverTime, 40);
}

}  // namespace

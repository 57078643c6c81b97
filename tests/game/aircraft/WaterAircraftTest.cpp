// The water bomber's tank and stream, and the amphibian's landing, sounds and pose on water.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "game/aircraft/AircraftAnimController.h"
#include "game/aircraft/Bombardier.h"
#include "game/aircraft/WaterBomber.h"
#include "tests/game/aircraft/FlightFixture.h"

namespace {

using Game::Control::AircraftAnimController;
using Game::Control::Bombardier;
using Game::Control::WaterBomber;

// A plane without gravity, its stream on a child object and a tagged sea box. The tests enter and
// leave the water by calling the trigger callbacks themselves with the sea's collider.
struct WaterBomberTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Engine::Scene* scene = rt.CreateScene("game");
    WaterBomber* bomber = nullptr;
    Engine::Rigidbody* body = nullptr;
    Engine::ParticleSystem* stream = nullptr;
    Engine::BoxCollider* sea = nullptr;
    static constexpr double Frame = 0.02;

    WaterBomberTest() {
        // No project is loaded, so the tag is registered by hand before the sea object takes it.
        rt.project().tags.insert("Water");
        Engine::GameObject* plane = rt.CreateGameObject("Bomber", scene);
        body = plane->AddComponent<Engine::Rigidbody>();
        // The velocity a test sets has to last through the steps: falling would give the
        // motionless scooping case a speed of its own.
        body->useGravity = false;
        Engine::GameObject* drop = rt.CreateGameObject("Water Drop", scene);
        drop->transform()->SetParent(plane->transform(), false);
        stream = drop->AddComponent<Engine::ParticleSystem>();
        bomber = plane->AddComponent<WaterBomber>();
        bomber->rb.Reset(body);
        bomber->water.Reset(stream);
        Engine::GameObject* water = rt.CreateGameObject("Sea", scene);
        water->SetTag("Water");
        // The box lies 1000 units below the plane, so the two meet through the explicit trigger
        // calls and not by position.
        water->transform()->SetPosition({0, -1000, 0});
        sea = water->AddComponent<Engine::BoxCollider>();
        // One frame runs before the test body, so the components' first-frame work is already
        // behind them.
        rt.Step(Frame);
    }
};

// The tank gains 0.2 per second for each unit of speed: 50 for 1 s adds 10, standing still adds
// nothing, and 95 + 30 is held at 100.
TEST_F(WaterBomberTest, ScoopingFillsWithSpeedUpToAFullTank) {
    struct Case {
        float speed, seconds, start, expected;
    } cases[] = {{50, 1, 0, 10}, {0, 1, 20, 20}, {50, 3, 95, 100}};
    for (const Case& c : cases) {
        bomber->waterAmount = c.start;
        body->SetVelocity({0, 0, c.speed});
        bomber->OnTriggerEnter(sea);
        rt.StepSeconds(c.seconds, Frame);
        bomber->OnTriggerExit(sea);
        // One frame at speed 50 adds 0.2, so the tolerance of 0.3 allows for a frame more or less
        // at the ends.
        EXPECT_NEAR(bomber->GetWaterAmount(), c.expected, 0.3f) << c.speed << " " << c.start;
        // Still moving at 50, a tank that went on filling would gain 2 in this time, well outside
        // the tolerance in the first case.
        rt.StepSeconds(0.2, Frame);
        EXPECT_NEAR(bomber->GetWaterAmount(), c.expected, 0.3f) << "out of the water";
    }
}

TEST_F(WaterBomberTest, DroppingDrainsTwoPerSecondAndStopsJustBelowEmpty) {
    bomber->waterAmount = 1;
    bomber->DropWater(true);
    EXPECT_TRUE(bomber->isDropping);
    EXPECT_EQ(stream->emission.rateOverTime, 30);
    rt.StepSeconds(0.2, Frame);
    // 1 - 2 * 0.2 = 0.6. A frame drains 0.04, so the tolerance covers one frame of difference.
    EXPECT_NEAR(bomber->waterAmount, 0.6f, 0.05f);
    ASSERT_TRUE(rt.StepUntil([&] { return !bomber->isDropping; }, 100, Frame));
    // The drop ends on the frame that takes the amount below zero, and the amount is not clamped.
    // One frame overshoots by at most 0.04; the bound allows two.
    EXPECT_LT(bomber->waterAmount, 0);
    EXPECT_GT(bomber->waterAmount, -2 * 2 * Frame);
    EXPECT_EQ(stream->emission.rateOverTime, 0);

    // The tank still holds the small negative amount left by the first drop, which is what makes
    // this start fail.
    bomber->DropWater(true);
    EXPECT_FALSE(bomber->isDropping) << "slightly below empty does not start";
    EXPECT_EQ(stream->emission.rateOverTime, 0);
}

// Zero passes the check on starting, unlike a negative amount. The next frame drains 2 * 0.02 =
// 0.04, finds the tank below empty and stops, leaving -0.04.
TEST_F(WaterBomberTest, AnExactlyEmptyTankStartsAndStopsOnTheNextFrame) {
    bomber->waterAmount = 0;
    bomber->DropWater(true);
    EXPECT_TRUE(bomber->isDropping);
    rt.Step(Frame);
    EXPECT_FALSE(bomber->isDropping);
    EXPECT_NEAR(bomber->waterAmount, -2 * Frame, 1e-4f);
}

// The test field's aircraft as an amphibian: its runway is the water surface in these tests.
struct AmphibianTest : ::testing::Test, FlightTests::FlightField {
    // Two different clips, so that a pointer comparison tells which surface was recognised. The
    // fixture owns them and the controller; the components receive plain pointers.
    std::unique_ptr<Engine::AudioClip> groundClip = Engine::AudioClip::Tone("ground", 100, 1);
    std::unique_ptr<Engine::AudioClip> waterClip = Engine::AudioClip::Tone("water", 200, 1);
    std::unique_ptr<Engine::AnimatorController> floats = std::make_unique<Engine::AnimatorController>();
    Engine::Animator* animator = nullptr;
    Engine::AudioSource* roll = nullptr;
    Engine::AudioSource* brakeSound = nullptr;
    Bombardier* amphibian = nullptr;
    Engine::GameObject* surface = nullptr;

    AmphibianTest() {
        rt->project().tags.insert("Water");
        // The aircraft needs time to settle on its wheels, or the ground hit below would find no
        // surface.
        Seconds(0.5);
        Engine::WheelHit hit;
        EXPECT_TRUE(aircraft->wheels.at(0)->GetGroundHit(hit));
        surface = hit.collider->gameObject();

        Engine::GameObject* plane = aircraft->gameObject();
        Engine::GameObject* gearObject = rt->CreateGameObject("Gear");
        gearObject->transform()->SetParent(plane->transform(), false);
        // Both parameters are in the controller before the animator is given it and rebound.
        floats->parameters.push_back({"IsOnWater", Engine::AnimatorParameterType::Bool});
        floats->parameters.push_back({"Gear", Engine::AnimatorParameterType::Bool});
        animator = gearObject->AddComponent<Engine::Animator>();
        animator->controller.Reset(floats.get());
        animator->Rebind();
        gearObject->AddComponent<AircraftAnimController>();

        roll = plane->AddComponent<Engine::AudioSource>();
        roll->playOnAwake = false;
        brakeSound = plane->AddComponent<Engine::AudioSource>();
        brakeSound->playOnAwake = false;
        Engine::GameObject* probe = rt->CreateGameObject("Ground Ray");
        probe->transform()->SetParent(plane->transform(), false);
    }
    // Adding the component is kept out of the constructor so that a test chooses the surface's tag
    // first. The fields are filled before another frame is stepped.
    Bombardier* Add(bool onWaterAtStart) {
        if (onWaterAtStart) surface->SetTag("Water");
        amphibian = aircraft->gameObject()->AddComponent<Bombardier>();
        amphibian->ground.Reset(groundClip.get());
        amphibian->water.Reset(waterClip.get());
        amphibian->wheelRoll.Reset(roll);
        amphibian->brake.Reset(brakeSound);
        amphibian->groundRay.Reset(aircraft->transform()->Find("Ground Ray")->gameObject());
        // The probe passes through every part of the aircraft itself, on whatever layer it is.
        int own = 0;
        for (Engine::Collider* c : aircraft->gameObject()->GetComponentsInChildren<Engine::Collider>(true))
            own |= 1 << c->gameObject()->layer();
        // One bit for each layer in use: parts on layers 0 and 9 would give 1 + 512 = 513.
        amphibian->vehicleMask = Engine::LayerMask(own);
        for (auto& w : aircraft->wheels) amphibian->wheels.push_back(w);
        return amphibian;
    }
};

// Counting frames from Add: the first leaves the flag false, the second sets it, and 2 + 9 = 11 is
// the last that can change it. The tag put back before frames 12 to 14 therefore goes unnoticed.
TEST_F(AmphibianTest, ProbeSetsTheWaterPoseOverTheFirstFramesOnly) {
    Add(true);
    rt->Step(Frame);
    EXPECT_FALSE(animator->GetBool("IsOnWater")) << "not in the first frame";
    rt->Step(Frame);
    EXPECT_TRUE(animator->GetBool("IsOnWater"));
    surface->SetTag("Untagged");
    rt->StepFrames(9, Frame);
    EXPECT_FALSE(animator->GetBool("IsOnWater")) << "probed up to frame 11";
    surface->SetTag("Water");
    rt->StepFrames(3, Frame);
    EXPECT_FALSE(animator->GetBool("IsOnWater")) << "no probe after frame 11";
}

TEST_F(AmphibianTest, RollingClipByTheSurfaceAndTheBrakeMutedOnlyOnWaterLanding) {
    Add(false);
    Seconds(0.1);
    EXPECT_EQ(roll->clip(), groundClip.get());
    EXPECT_FALSE(brakeSound->mute);
    // Started by hand, so that a repeated assignment of the clip would show as a stopped source.
    roll->Play();
    Seconds(0.1);
    EXPECT_TRUE(roll->isPlaying()) << "the same clip is not assigned again";

    // The surface changes under wheels that never left it, so the clip follows the tag while the
    // brake sound stays audible.
    surface->SetTag("Water");
    Seconds(0.1);
    EXPECT_EQ(roll->clip(), waterClip.get());
    EXPECT_FALSE(brakeSound->mute) << "rolling: no landing";
}

TEST_F(AmphibianTest, TouchingWaterInFlightLandsAfterTheDelay) {
    Add(false);
    ASSERT_TRUE(TakeOff());
    // Retagged only once airborne, so the next contact is a landing on water and not a change of
    // surface while rolling.
    surface->SetTag("Water");
    Controls(0.2f, 0, 0.3f);
    ASSERT_TRUE(StepUntil([&] { return !flying(); }, 30));
    EXPECT_TRUE(brakeSound->mute);
    EXPECT_EQ(roll->clip(), waterClip.get());
}

TEST_F(AmphibianTest, TheBoundPoseFollowsTheStoredFlagOneFrameLater) {
    Add(false);
    // Twelve frames take the test past the start-up probe, which ends at frame 11 and would
    // otherwise overwrite the flag set below.
    rt->StepFrames(12, Frame);
    amphibian->SetIsOnWater(true);
    amphibian->SetAnimIsOnWater();
    // Neither call reaches the animator directly. The stored flag is copied to it during the
    // following frames.
    EXPECT_FALSE(animator->GetBool("IsOnWater"));
    rt->StepFrames(2, Frame);
    EXPECT_TRUE(animator->GetBool("IsOnWater"));
}

}  // namespace

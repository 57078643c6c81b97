/*
 * Checks three mission props against a simulated clock: a countdown timer, a fire that water
 * weakens and that grows back, and a homing missile. A common fixture owns a bare runtime, and the
 * fire and missile fixtures add their own objects to it. Components are set up on inactive objects
 * and then activated, so they start with their references in place. Frames last 1/64 s while
 * physics steps last 0.02 s, so a frame contains one physics step or none, and several checks
 * depend on that. Two plain tests cover the time format and the lead formula without a runtime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/aircraft/AircraftExplosion.h"
#include "game/missions/Fire.h"
#include "game/missions/Missile.h"
#include "game/missions/Timer.h"

using Game::Systems::Core::Fire;
using Game::Systems::Missions::Missile;
using Game::Systems::Missions::Timer;

namespace {

// Binary-exact frames, so that whole seconds of game time are exact.
constexpr double Frame = 1.0 / 64.0;

// No project is loaded, so tags that would come from its settings have to be registered by hand
// before an object can use them.
struct PropsTest : ::testing::Test {
    std::unique_ptr<Engine::Runtime> rt;
    void SetUp() override {
        // Logging to stderr is a process-wide switch, so TearDown must turn it back on or later
        // tests would run silently.
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->project().tags.insert("Water");
    }
    void TearDown() override {
        // The runtime goes first, so messages written while it shuts down are still suppressed.
        // This also ends every object before the fixture's own members are destroyed.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }
    // Steps until the game clock has reached `seconds`.
    void RunTo(double seconds) {
        while (Engine::Time::timeAsDouble() < seconds - 1e-9) rt->Step(Frame);
    }
};

// Fractions of a second are cut off, not rounded: 74.6 becomes 74 whole seconds, that is 1:14.
// Negative time reads 0:00, and minutes are neither padded nor turned into hours, so 600 reads
// 10:00.
TEST(TimerFormat, MinutesAndTwoDigitSeconds) {
    struct Case {
        float remaining;
        const char* text;
    };
    const Case cases[] = {{90, "1:30"}, {74.6f, "1:14"}, {9, "0:09"}, {0.4f, "0:00"}, {0, "0:00"}, {-3.5f, "0:00"}, {600, "10:00"}};
    for (const Case& c : cases) EXPECT_EQ(Timer::Format(c.remaining), c.text) << c.remaining;
}

TEST_F(PropsTest, TimerCountsDownFromItsCreationAndTakesExtraTime) {
    auto* label = rt->CreateGameObject("Label")->AddComponent<Engine::Text>();
    Engine::GameObject* go = rt->CreateGameObject("Timer");
    // Activated only after time and text are set, so the countdown starts from 90 at clock time 0
    // and the clock readings below equal the elapsed time.
    go->SetActive(false);
    auto* timer = go->AddComponent<Timer>();
    timer->time = 90;
    timer->text = label;
    go->SetActive(true);
    // The clock stops at the first frame at or after 15.4, which is frame 986 at 15.40625 s. That
    // leaves about 74.59 s, shown as 1:14.
    RunTo(15.4);
    EXPECT_EQ(label->text, "1:14");
    RunTo(81);
    EXPECT_EQ(label->text, "0:09");
    EXPECT_FALSE(timer->isFinished());
    // 90 s is exactly 5760 frames, so the remaining time is precisely zero here. This tests the
    // boundary itself: finished means below zero, which takes one more frame.
    RunTo(90);
    EXPECT_EQ(label->text, "0:00");
    EXPECT_FALSE(timer->isFinished()) << "exactly none left is not yet run out";
    rt->Step(Frame);
    EXPECT_TRUE(timer->isFinished());
    EXPECT_LT(timer->GetRaminingTime(), 0);
    // Extra time on a run-out timer brings it back at once.
    timer->AddTime(30);
    rt->Step(Frame);
    EXPECT_FALSE(timer->isFinished());
    // The time already overrun is kept: two frames past 90 s the timer has 120 - 90.03125 =
    // 29.96875 s left, which is cut to 0:29.
    EXPECT_EQ(label->text, "0:29");
}

// Holds a fire with two particle systems whose emission follows its life. Their starting rates
// differ, 50 and 20, so a mix-up between the two or a shared base rate would show.
struct FireTest : PropsTest {
    Fire* fire = nullptr;
    Engine::ParticleSystem* flames = nullptr;
    Engine::ParticleSystem* plume = nullptr;

    void SetUp() override {
        PropsTest::SetUp();
        Engine::GameObject* go = rt->CreateGameObject("Fire");
        go->SetActive(false);
        // Gives the falling drops something to hit; without a collider the fire would receive no
        // collision notices.
        go->AddComponent<Engine::BoxCollider>()->size = {6, 2, 6};
        fire = go->AddComponent<Fire>();
        flames = rt->CreateGameObject("Flames")->AddComponent<Engine::ParticleSystem>();
        flames->emission.rateOverTime = 50;
        plume = rt->CreateGameObject("Smoke")->AddComponent<Engine::ParticleSystem>();
        plume->emission.rateOverTime = 20;
        fire->fire = flames;
        fire->smoke = plume;
        go->SetActive(true);
        // Lets the fire start up before a test pours water on it or calls its callbacks.
        rt->Step(Frame);
    }
    // A drop emitter 10 m above the fire, pouring straight down.
    Engine::ParticleSystem* WaterDrops(const char* tag) {
        Engine::GameObject* go = rt->CreateGameObject("Drops");
        go->SetActive(false);
        go->SetTag(tag);
        go->transform()->SetPosition({0, 10, 0});
        // A quarter turn about X points the emitter's forward axis, along which drops are shot, at
        // the ground.
        go->transform()->SetEulerAngles({90, 0, 0});
        auto* drops = go->AddComponent<Engine::ParticleSystem>();
        drops->simulationSpace = Engine::ParticleSimulationSpace::World;
        // 3000 drops a second is 60 for each physics step of 0.02 s, so once the stream arrives,
        // every step has hits to report.
        drops->emission.rateOverTime = 3000;
        drops->startSpeed = 30;
        drops->shapeAngle = 0;
        drops->shapeRadius = 0.5f;
        // Collision must be switched on for the drops to send notices to what they strike.
        drops->collision.enabled = true;
        go->SetActive(true);
        return drops;
    }
};

// Each notice costs WaterHit, 0.72, however many drops landed in that step, so ten notices bring
// life from 100 to 92.8. The emission rates must follow the same share, giving 46.4 and 18.56.
TEST_F(FireTest, WaterNoticesPutItOutPerStepThenItRegrowsAfterADelay) {
    // Ten notices in one burst: one per physics step while the drops keep hitting.
    Engine::ParticleSystem* drops = WaterDrops("Water");
    ASSERT_TRUE(rt->StepUntil([&] { return fire->life < 100; }, 120, Frame)) << "the drops never reached the fire";
    // A frame holds at most one physics step and so at most one notice from this emitter, which
    // means the loop cannot jump past the tenth. The small margin absorbs rounding from repeated
    // subtraction.
    ASSERT_TRUE(rt->StepUntil([&] { return fire->life <= 100 - 10 * Fire::WaterHit + 1e-3f; }, 60, Frame));
    // The water has to end here, because one further notice would take another 0.72 and also
    // restart the regrowth delay.
    drops->Stop(true);
    EXPECT_NEAR(fire->life, 100 - 7.2f, 1e-3);
    // The regrowth delay counts from this moment, so all later clock targets are built on it
    // rather than on the start of the test.
    const float hitAt = fire->lastTime;
    EXPECT_NEAR(hitAt, Engine::Time::time(), 0.05);
    // The hit changes life at once, but the emission rates are brought into line during a frame.
    rt->Step(Frame);
    EXPECT_NEAR(flames->emission.rateOverTime, 50 * 0.928f, 1e-3);
    EXPECT_NEAR(plume->emission.rateOverTime, 20 * 0.928f, 1e-3);

    // Flat for 160 s after the last hit, then 0.1 a second.
    RunTo(hitAt + Fire::RegrowDelay - 0.5);
    EXPECT_NEAR(fire->life, 92.8f, 1e-3);
    // Ten seconds beyond the delay at 0.1 a second adds 1.0, for a life of 93.8.
    RunTo(hitAt + Fire::RegrowDelay + 10);
    EXPECT_NEAR(fire->life, 92.8f + 1.0f, 0.01);
    EXPECT_NEAR(flames->emission.rateOverTime, 50 * fire->life / 100, 1e-3);
    // Uncapped, 100 s of growth would reach 92.8 + 10 = 102.8, so this target is late enough to
    // prove the limit.
    RunTo(hitAt + Fire::RegrowDelay + 100);
    EXPECT_FLOAT_EQ(fire->life, 100) << "full strength is the limit";
}

// Calls the callback directly, so each notice can be controlled. An untagged object and a null one
// must both leave life alone.
TEST_F(FireTest, OnlyWaterCountsAndLifeStaysWithinItsRange) {
    Engine::GameObject* sand = rt->CreateGameObject("Sand");
    Engine::GameObject* water = rt->CreateGameObject("Water");
    water->SetTag("Water");
    fire->OnParticleCollision(sand);
    fire->OnParticleCollision(nullptr);
    EXPECT_EQ(fire->life, 100);
    // Less than one hit is left: 0.5 - 0.72 would be -0.22, and a negative life would produce
    // negative emission rates, so it has to stop at 0.
    fire->life = 0.5f;
    fire->OnParticleCollision(water);
    EXPECT_EQ(fire->life, 0);
    rt->Step(Frame);
    EXPECT_EQ(flames->emission.rateOverTime, 0);
    EXPECT_EQ(plume->emission.rateOverTime, 0);
}

TEST_F(FireTest, TwoEmittersCountTwicePerStep) {
    WaterDrops("Water");
    WaterDrops("Water");
    ASSERT_TRUE(rt->StepUntil([&] { return fire->life < 100; }, 120, Frame));
    // Losses come in pairs of notices, never more than two per physics step.
    float before = fire->life;
    rt->Step(Frame);  // a frame of 1/64 s holds at most one step of 0.02 s
    float lost = before - fire->life;
    // A loss of zero is valid, since some frames contain no physics step. A loss of 0.72 is not,
    // as it would mean that one emitter's notice was dropped or merged with the other's.
    EXPECT_TRUE(std::fabs(lost) < 1e-4f || std::fabs(lost - 2 * Fire::WaterHit) < 1e-3f) << lost;
}

// Owns the sound clip that the explosion effect plays. The clip outlives its audio sources because
// TearDown resets the runtime before the fixture's members are destroyed.
struct MissileTest : PropsTest {
    std::unique_ptr<Engine::AudioClip> bang = Engine::AudioClip::Tone("bang", 80, 1);
    Engine::GameObject* effect = nullptr;

    void SetUp() override {
        PropsTest::SetUp();
        // With no gravity a missile's path comes from its own speed and steering alone, so
        // distances can be worked out from time.
        rt->project().gravity = {0, 0, 0};
        // The effect the missile copies: far away, out of everything's way.
        rt->project().tags.insert("Explosion");
        effect = rt->CreateGameObject("Explosion");
        effect->SetTag("Explosion");
        effect->transform()->SetPosition({0, -1000, 0});
        auto* particles = effect->AddComponent<Engine::ParticleSystem>();
        // The template must stay quiet by itself. A copy found playing was therefore started by
        // the missile's explosion, not by being created.
        particles->playOnAwake = false;
        auto* sound = effect->AddComponent<Engine::AudioSource>();
        sound->playOnAwake = false;
        sound->SetClip(bang.get());
    }
    Missile* Launch(const Engine::Vector3& at, bool collider = true) {
        Engine::GameObject* go = rt->CreateGameObject("Missile");
        go->SetActive(false);
        go->transform()->SetPosition(at);
        auto* body = go->AddComponent<Engine::Rigidbody>();
        body->useGravity = false;
        body->mass = 80;
        auto* shape = go->AddComponent<Engine::SphereCollider>();
        shape->radius = 0.3f;
        // With the collider off a missile can be observed in flight without a contact ending it.
        shape->SetEnabled(collider);
        auto* missile = go->AddComponent<Missile>();
        missile->_rb = body;
        missile->_explosionEffect = effect;
        go->SetActive(true);
        return missile;
    }
    // The target is kinematic and stays where it is placed. Its heading still matters, because the
    // missile aims ahead along that direction and not along actual movement.
    Engine::Rigidbody* Target(const Engine::Vector3& at, float headingY) {
        Engine::GameObject* go = rt->CreateGameObject("Target");
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles({0, headingY, 0});
        auto* body = go->AddComponent<Engine::Rigidbody>();
        body->isKinematic = true;
        return body;
    }
    // Copies carry the same tag as the template, so the template itself is left out of the count.
    int Effects() const {
        int n = 0;
        for (Engine::GameObject* go : Engine::GameObject::FindGameObjectsWithTag("Explosion")) n += go != effect;
        return n;
    }
};

// The result is the distance's position between the limits, held to 0..1: for 50 it is (50 - 5) /
// (100 - 5) = 45/95, about 0.47. Equal limits give 0 even for a larger distance, rather than a
// division by zero.
TEST(MissilePrediction, LeadGrowsWithDistanceBetweenTheLimits) {
    struct Case {
        float distance, minDistance, maxDistance, p;
    };
    const Case cases[] = {{200, 5, 100, 1}, {100, 5, 100, 1}, {50, 5, 100, 45.0f / 95}, {5, 5, 100, 0}, {3, 5, 100, 0}, {40, 30, 30, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(Missile::Prediction(c.distance, c.minDistance, c.maxDistance), c.p, 1e-6) << c.distance;
}

// Lead and weave scale with the same factor. At 200 the lead is the full 5 and the weave reaches
// up to 50; at 50 both shrink to 45/95, about 2.37 and 23.7; at 3 both vanish.
TEST_F(MissileTest, LeadsAlongTheTargetsHeadingAndWeavesWhileLeading) {
    struct Case {
        float distance, lead;
    };
    const Case cases[] = {{200, 5}, {50, 5 * 45.0f / 95}, {3, 0}};
    for (const Case& c : cases) {
        // Target ahead, flying to the missile's right.
        Engine::Rigidbody* target = Target({0, 0, c.distance}, 90);
        Missile* missile = Launch({0, 0, 0}, false);
        missile->SetTarget(target);
        // Held in place and heading, so that distance and frame stay those of the case.
        missile->_speed = 0;
        missile->_rotateSpeed = 0;
        rt->StepFrames(3, Frame);  // past the first physics step
        float widest = 0;
        bool left = false, right = false;
        for (int i = 0; i < 64 * 4; ++i) {
            rt->Step(Frame);
            Engine::Vector3 com = target->worldCenterOfMass();
            // A heading of 90 degrees turns the target's forward to +X, so the whole lead must
            // appear in x and none of it in z.
            Engine::Vector3 lead = missile->_standardPrediction - com;
            ASSERT_NEAR(lead.x, c.lead, 1e-3) << c.distance;
            ASSERT_NEAR(lead.z, 0, 1e-3);
            // Sideways only, along the missile's right.
            Engine::Vector3 weave = missile->_deviatedPrediction - missile->_standardPrediction;
            Engine::Vector3 side = missile->transform()->right();
            // Splits the weave into its share along the missile's right and a remainder, which has
            // to be close to zero.
            float along = Engine::Vector3::Dot(weave, side);
            // (The body settles its pose between steps: allow a fraction of a degree.)
            ASSERT_LE((weave - side * along).Magnitude(), 0.01f * weave.Magnitude() + 1e-4f) << c.distance;
            widest = std::max(widest, std::fabs(along));
            left |= along < -1e-3f;
            right |= along > 1e-3f;
        }
        // Recovers the 0..1 factor from the expected lead, so the weave's limit can be tested with
        // the same number.
        float p = c.lead / 5;
        EXPECT_LE(widest, 50 * p + 1e-3) << c.distance;
        if (p > 0) {
            // The upper bound alone would pass for a weave that hardly moves, so over these four
            // seconds it must also come within 5% of its full width and visit both sides.
            EXPECT_GT(widest, 0.95f * 50 * p) << c.distance;
            EXPECT_TRUE(left && right) << c.distance;
        }
        Engine::Object::DestroyImmediate(missile->gameObject());
        Engine::Object::DestroyImmediate(target->gameObject());
    }
}

TEST_F(MissileTest, TurnsTowardsItsAimAtTheTurnRate) {
    Engine::Rigidbody* target = Target({100, 0, 0}, 0);  // square to the right, close enough to aim at
    Missile* missile = Launch({0, 0, 0}, false);
    // Without the weave the aim point stays steady, so the angle measured is due to the turn rate
    // alone.
    missile->_deviationAmount = 0;
    missile->SetTarget(target);
    rt->StepSeconds(0.5, Frame);
    float turned = Engine::Vector3::Angle({0, 0, 1}, missile->transform()->forward());
    // At 95 degrees a second, half a second gives 47.5 degrees. The aim lies nearly 90 degrees
    // away, so the missile is still turning at its full rate when measured.
    EXPECT_NEAR(turned, 95 * 0.5f, 3);
    rt->StepSeconds(2, Frame);
    // By now the missile should point at its lead position, 5 ahead of the target. The two degrees
    // of tolerance also cover the lead shrinking below 5 as the distance drops under 100.
    EXPECT_LT(Engine::Vector3::Angle(missile->transform()->forward(),
                                     target->worldCenterOfMass() + Engine::Vector3{0, 0, 5} - missile->transform()->position()),
              2);
}

// The missile is launched at clock time 0, so the times given to RunTo are also its age. At 15 m/s
// it covers 30 m in 2 s and 225 m in its 15 s.
TEST_F(MissileTest, WithoutATargetFliesStraightAndBlowsUpAfterItsLife) {
    Missile* missile = Launch({0, 50, 0});
    // This reference turns false once the object is destroyed, so it can be tested after the
    // missile is gone, when the plain pointer must not be used.
    Engine::Ref<Engine::GameObject> body = missile->gameObject();
    rt->StepSeconds(2, Frame);
    Engine::Vector3 at = body->transform()->position();
    EXPECT_NEAR(at.x, 0, 1e-3);
    EXPECT_NEAR(at.y, 50, 1e-3);
    EXPECT_NEAR(at.z, 30, 0.5);
    RunTo(14.9);
    EXPECT_TRUE(body) << "still flying before its 15 s";
    RunTo(15.1);
    EXPECT_FALSE(body);
    ASSERT_EQ(Effects(), 1);
    // The effect plays where the missile was and outlives it by 5 s.
    Engine::GameObject* copy = nullptr;
    for (Engine::GameObject* go : Engine::GameObject::FindGameObjectsWithTag("Explosion"))
        if (go != effect) copy = go;
    EXPECT_NEAR(copy->transform()->position().z, 15 * 15, 1);
    EXPECT_TRUE(copy->GetComponent<Engine::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(copy->GetComponent<Engine::AudioSource>()->isPlaying());
    RunTo(19.9);
    EXPECT_EQ(Effects(), 1);
    RunTo(20.2);
    EXPECT_EQ(Effects(), 0);
}

// The collider struck is on a child that has no explosion component of its own, so the missile has
// to find the one on the aircraft above it, and must set it off exactly once.
TEST_F(MissileTest, AHitOnAnAircraftsChildColliderExplodesThatAircraft) {
    Engine::GameObject* aircraft = rt->CreateGameObject("Aircraft");
    aircraft->transform()->SetPosition({0, 0, 30});
    auto* frame = aircraft->AddComponent<Engine::Rigidbody>();
    frame->isKinematic = true;
    auto* explosion = aircraft->AddComponent<Game::Control::AircraftExplosion>();
    int exploded = 0;
    explosion->OnAircraftExplosion.Subscribe([&] { ++exploded; });
    Engine::GameObject* wing = rt->CreateGameObject("Wing");
    // Passing false keeps the wing's local pose, which places it at the aircraft, 30 ahead.
    // Keeping its world position would leave it at the origin, right where the missile starts.
    wing->transform()->SetParent(aircraft->transform(), false);
    wing->AddComponent<Engine::BoxCollider>()->size = {12, 1, 2};
    Engine::Ref<Engine::GameObject> plane = aircraft;

    Missile* missile = Launch({0, 0, 0});
    missile->SetTarget(frame);
    Engine::Ref<Engine::GameObject> body = missile->gameObject();
    ASSERT_TRUE(rt->StepUntil([&] { return !body; }, 64 * 4, Frame)) << "the missile never hit";
    EXPECT_EQ(exploded, 1);
    EXPECT_FALSE(plane);
    ASSERT_EQ(Effects(), 1);
    for (Engine::GameObject* go : Engine::GameObject::FindGameObjectsWithTag("Explosion"))
        if (go != effect) {
            // The wing is 2 deep and centred at z = 30, so its near face is at 29. The effect
            // belongs there and not at the aircraft's centre.
            EXPECT_NEAR(go->transform()->position().z, 29, 1.0) << "at the contact on the wing's face";
        }
}

// The rock has no explosion component, so the missile must cope with finding none and still end
// itself and leave its effect.
TEST_F(MissileTest, AHitOnAnythingElseOnlyDestroysTheMissile) {
    Engine::GameObject* rock = rt->CreateGameObject("Rock");
    rock->transform()->SetPosition({0, 0, 20});
    rock->AddComponent<Engine::BoxCollider>()->size = {10, 10, 2};
    Missile* missile = Launch({0, 0, 0});
    Engine::Ref<Engine::GameObject> body = missile->gameObject();
    ASSERT_TRUE(rt->StepUntil([&] { return !body; }, 64 * 4, Frame));
    EXPECT_TRUE(Engine::Ref<Engine::GameObject>(rock));
    EXPECT_EQ(Effects(), 1);
}

// The rock spans z = 19 to 21 and lies across the path, so passing 25 shows that the missile went
// through it. After the collider is enabled, the same flight has to end in a hit.
TEST_F(MissileTest, ColliderOffUntilEnabledPassesThrough) {
    Engine::GameObject* rock = rt->CreateGameObject("Rock");
    rock->transform()->SetPosition({0, 0, 20});
    rock->AddComponent<Engine::BoxCollider>()->size = {10, 10, 2};
    Missile* missile = Launch({0, 0, 0}, false);
    Engine::Ref<Engine::GameObject> body = missile->gameObject();
    rt->StepSeconds(2, Frame);  // 30 m: through the rock with the collider off
    EXPECT_TRUE(body);
    EXPECT_GT(body->transform()->position().z, 25);
    // The transform and the body are both moved back, so that neither brings the old position
    // beyond the rock into the next physics step.
    missile->transform()->SetPosition({0, 0, 0});
    missile->_rb->SetPosition({0, 0, 0});
    missile->EnableCollider();
    ASSERT_TRUE(rt->StepUntil([&] { return !body; }, 64 * 4, Frame));
}

}  // namespace

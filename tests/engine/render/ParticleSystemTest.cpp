/*
 * Steps a runtime frame by frame and reads back the particles, collision notices and trail points
 * it leaves. A fixture supplies one emitter with a known rate and lifetime, so expected counts
 * follow from the frames stepped. Collisions come from a raycast callback that the tests install
 * in the render system, which puts the wall wherever a test wants it. Small logging components
 * record what reaches the game objects. The final test builds its own runtime and compares world
 * positions before and after a root shift.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace Engine;

namespace {

// Keeps the reported objects in order of arrival, as plain pointers, so they may be read only
// while those objects live.
class HitLog : public Component {
public:
    std::vector<GameObject*> others;
    void OnParticleCollision(GameObject* other) override { others.push_back(other); }
};

struct ParticleTest : ::testing::Test {
    // The lambda runs at once, because the options have to be set before the runtime is
    // constructed from them.
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    ParticleSystem* ps = nullptr;

    void SetUp() override {
        rt.CreateScene("t");
        GameObject* go = rt.CreateGameObject("Spray");
        ps = go->AddComponent<ParticleSystem>();
        ps->emission.rateOverTime = 30;
        ps->startLifetime = 1;
    }
};

TEST_F(ParticleTest, EmitsAtItsRateAndStopsEmitting) {
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    // A particle is due every second frame, so the margin of 1 covers whether the newest one has
    // appeared yet.
    rt.StepFrames(30);  // 0.5 s at 30 per second
    EXPECT_NEAR(ps->particleCount(), 15, 1);
    ps->emission.rateOverTime = 0;
    rt.StepFrames(60);
    EXPECT_EQ(ps->particleCount(), 0) << "every particle has outlived its 1 s";
    // The rate is raised before stopping, so that the zero count ten frames later can come only
    // from Stop() and not from a rate of zero.
    ps->emission.rateOverTime = 60;
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    rt.StepFrames(10);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    rt.StepFrames(10);
    EXPECT_GT(ps->particleCount(), 5);
    // With emission off the count can hold or fall as particles age, so one step must not raise
    // it.
    ps->emission.enabled = false;
    int before = ps->particleCount();
    rt.Step();
    EXPECT_LE(ps->particleCount(), before);
    // The argument also removes the living particles at once, which is why no frame is stepped
    // before the checks.
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

// Rain tinted by the hour: each particle keeps the start colour it was born with.
TEST_F(ParticleTest, ParticlesTakeTheStartColourOfTheirBirth) {
    ps->startColour = Colour(0.2f, 0.3f, 0.4f, 0.5f);
    rt.StepFrames(10);
    // The 20 frames last a third of a second against a lifetime of 1 s, so nothing expires. The
    // particles born first therefore keep the indices below this count, and the loop can tell both
    // colours apart by index.
    const int early = ps->particleCount();
    ASSERT_GT(early, 0);
    ps->startColour = Colour(1, 0.9f, 0.8f, 1);
    rt.StepFrames(10);
    ASSERT_GT(ps->particleCount(), early);
    for (int i = 0; i < ps->particleCount(); ++i) {
        const Colour want = i < early ? Colour(0.2f, 0.3f, 0.4f, 0.5f) : Colour(1, 0.9f, 0.8f, 1);
        EXPECT_EQ(ps->Particles()[static_cast<size_t>(i)].colour, want) << i;
    }
}

TEST_F(ParticleTest, OneShotSystemEndsAfterItsDurationAndParticles) {
    ps->looping = false;
    ps->duration = 0.25f;
    ps->startLifetime = 0.25f;
    // The system has been playing since it was added, under the old settings. Stopping with a
    // clear and playing again starts the short run from zero.
    ps->Stop(true);
    ps->Play();
    // 10 frames are about 0.17 s, inside the duration. The 30 after them bring it to 0.67 s, past
    // 0.25 s of emission plus the 0.25 s that the last particle lives.
    rt.StepFrames(10);
    EXPECT_TRUE(ps->isPlaying());
    rt.StepFrames(30);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, CollisionsReachBothObjectsThroughThePhysicsHook) {
    GameObject* wall = rt.CreateGameObject("Wall");
    auto* wallLog = wall->AddComponent<HitLog>();
    auto* ownLog = ps->gameObject()->AddComponent<HitLog>();
    int casts = 0;
    // The callback holds the test's locals by reference, so no frame may be stepped once the test
    // body has returned. It takes any segment ending at z = 1 or beyond as a hit.
    rt.System<RenderSystem>().SetParticleRaycast([&](const Vector3&, const Vector3& to, int mask, ParticleHit& hit) {
        ++casts;
        EXPECT_EQ(mask, 1 << 3);
        if (to.z < 1) return false;  // a wall at z = 1
        hit.object = wall;
        hit.point = {to.x, to.y, 1};
        hit.normal = Vector3::Back();
        return true;
    });
    // At 10 units per second with no spread, a particle flies straight along z and needs 0.1 s, or
    // 6 frames, to reach the wall. The 12 frames below leave time for several hits.
    ps->startSpeed = 10;
    ps->shapeAngle = 0;
    ps->collision.enabled = true;
    ps->collision.collidesWith = LayerMask(1 << 3);
    rt.StepFrames(12);
    EXPECT_GT(casts, 0);
    ASSERT_FALSE(ownLog->others.empty());
    // Each side is told about the other: the emitter hears of the wall, and the wall hears of the
    // emitter.
    EXPECT_EQ(ownLog->others.front(), wall);
    ASSERT_FALSE(wallLog->others.empty());
    EXPECT_EQ(wallLog->others.front(), ps->gameObject());
    // Killed at the wall: nothing gets past z = 1.
    for (const Particle& p : ps->Particles()) EXPECT_LT(ps->WorldPosition(p).z, 1.0f);
    // One notice per object per physics step, however many particles hit: 12 frames are 10 steps.
    EXPECT_LE(ownLog->others.size(), 10u);
}

}  // namespace

namespace {

// Gives the number of physics steps taken, the measure that notices are compared with.
class StepCounter : public Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST_F(ParticleTest, CollidingSystemsNotifyOncePerPhysicsStepWhateverTheFrameRate) {
    GameObject* wall = rt.CreateGameObject("Wall");
    auto* wallLog = wall->AddComponent<HitLog>();
    auto* counter = rt.CreateGameObject("Counter")->AddComponent<StepCounter>();
    rt.System<RenderSystem>().SetParticleRaycast([&](const Vector3&, const Vector3& to, int, ParticleHit& hit) {
        if (to.z < 0.5f) return false;
        hit.object = wall;
        hit.point = {to.x, to.y, 0.5f};
        hit.normal = Vector3::Back();
        return true;
    });
    ps->emission.rateOverTime = 2000;  // dozens of hits in every step once the stream reaches the wall
    ps->startSpeed = 10;
    ps->shapeAngle = 0;
    ps->collision.enabled = true;
    // One rate is slower than physics and one faster. With steps of 0.02 s, 30 frames make about
    // 50 steps at 1/30 and about 17 at 1/90, so counting per frame would fail at both.
    for (double frame : {1.0 / 30.0, 1.0 / 90.0}) {
        rt.StepFrames(10, frame);  // the stream reaches the wall
        // Counts are taken after the warm-up, so the steps before the first hit don't enter the
        // comparison.
        size_t notices = wallLog->others.size();
        int steps = counter->steps;
        rt.StepFrames(30, frame);
        // Equality works both ways: a step with many hits must not notify twice, and a step must
        // not be missed.
        EXPECT_EQ(wallLog->others.size() - notices, static_cast<size_t>(counter->steps - steps)) << frame;
        EXPECT_NE(counter->steps - steps, 30) << "steps and frames differ at this rate";
    }
}

}  // namespace

// A shifted root carries world-space particles and trail points with it; local particles already move with
// their object, and what sits under another root stays.
TEST(RootShiftRender, WorldSpaceParticlesAndTrailsMoveWithTheirRoot) {
    RuntimeOptions o;
    o.loadProject = false;
    Runtime rt{std::move(o)};
    rt.CreateScene("t");
    GameObject* root = rt.CreateGameObject("World");
    GameObject* other = rt.CreateGameObject("Elsewhere");
    auto spray = [&](const char* name, GameObject* parent, ParticleSimulationSpace space) {
        GameObject* go = rt.CreateGameObject(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->simulationSpace = space;
        // No speed, a long life and no steady emission leave just the three emitted particles,
        // lying still while the trail is laid.
        ps->startSpeed = 0;
        ps->startLifetime = 10;
        ps->emission.rateOverTime = 0;
        ps->Emit(3);
        return ps;
    };
    ParticleSystem* world = spray("World spray", root, ParticleSimulationSpace::World);
    ParticleSystem* local = spray("Local spray", root, ParticleSimulationSpace::Local);
    ParticleSystem* stays = spray("Other spray", other, ParticleSimulationSpace::World);
    GameObject* tail = rt.CreateGameObject("Tail");
    tail->transform()->SetParent(root->transform(), false);
    auto* trail = tail->AddComponent<TrailRenderer>();
    // One unit a frame gives the trail several points at different places, so a shift of the
    // newest point alone would show.
    for (int i = 0; i < 5; ++i) {
        tail->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        rt.Step();
    }
    ASSERT_GT(trail->positionCount(), 1);
    std::vector<Vector3> points;
    for (int i = 0; i < trail->positionCount(); ++i) points.push_back(trail->GetPosition(i));
    // No frame is stepped between these readings and the checks, so any change comes from the
    // shift itself.
    const Vector3 worldBefore = world->WorldPosition(world->Particles()[0]);
    const Vector3 localBefore = local->WorldPosition(local->Particles()[0]);
    const Vector3 staysBefore = stays->WorldPosition(stays->Particles()[0]);

    const Vector3 delta{1000, 0, -1000};
    rt.ShiftRoots({root}, delta);
    EXPECT_EQ(world->WorldPosition(world->Particles()[0]), worldBefore + delta);
    EXPECT_EQ(local->WorldPosition(local->Particles()[0]), localBefore + delta);
    EXPECT_EQ(stays->WorldPosition(stays->Particles()[0]), staysBefore);
    for (int i = 0; i < trail->positionCount(); ++i) EXPECT_EQ(trail->GetPosition(i), points[static_cast<size_t>(i)] + delta);
}

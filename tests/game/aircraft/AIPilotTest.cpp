// Steering toward a point, the race's rubber band, the path follower's pace and the ship's turn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Curve.h"
#include "engine/math/Quaternion.h"
#include "game/aircraft/AIPathFollower.h"
#include "game/aircraft/AISteering.h"
#include "game/aircraft/AircraftAI.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/aircraft/Ship.h"
#include "game/aircraft/SplinePath.h"

namespace {

using Engine::Vector2;
using Engine::Vector3;
using Game::Control::AISteering;

// Unit vector turned right and up from straight ahead. The pitch is negated because a positive
// turn about x tips the nose down.
Vector3 Direction(float rightDeg, float upDeg) {
    return Engine::Quaternion::Euler({-upDeg, rightDeg, 0}) * Vector3::Forward();
}

TEST(AISteeringTest, StickTowardThePointClampedFromTwentyDegrees) {
    // Twenty degrees off the nose is full stick and smaller angles scale: 10 gives 0.5, 5 gives
    // 0.25, 8 gives 0.4. Pulling up is negative y. The target behind is paired with a nose turned
    // by 1 degree, so the shorter way round is clearly to the right (179 degrees) and the sign is
    // settled.
    struct Case {
        Vector3 target;
        Vector3 nose;
        Vector2 stick;
    } cases[] = {
        {Direction(30, 0) * 100, Vector3::Forward(), {1, 0}},
        {Direction(10, 10) * 100, Vector3::Forward(), {0.5f, -0.5f}},
        {Direction(-5, 0) * 100, Vector3::Forward(), {-0.25f, 0}},
        {Direction(0, -8) * 100, Vector3::Forward(), {0, 0.4f}},
        {Direction(0, 0) * 100, Direction(0, -30), {0, -1}},
        {Direction(180, 0) * 100, Direction(1, 0), {1, 0}},
        {Vector3::Zero(), Vector3::Forward(), {0, 0}},
        {Vector3::Up() * 100, Vector3::Forward(), {0, -1}},
    };
    for (const Case& c : cases) {
        Vector2 s = AISteering::Stick(c.target, Vector3::Zero(), c.nose);
        // A target at the aircraft's own position has no direction, and one straight above has no
        // heading. Both must still give a finite stick, as a NaN would pass into the flight model.
        ASSERT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
        EXPECT_NEAR(s.x, c.stick.x, 0.02f) << c.target.x << " " << c.target.y << " " << c.target.z;
        EXPECT_NEAR(s.y, c.stick.y, 0.02f) << c.target.x << " " << c.target.y << " " << c.target.z;
    }
}

struct AITest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Engine::Scene* scene = rt.CreateScene("game");
    std::shared_ptr<Engine::CapturingLogSink> log = std::make_shared<Engine::CapturingLogSink>();
    static constexpr double Frame = 0.02;

    // The log's sink list outlives the fixture, so the destructor has to take this sink off again
    // or later tests would write into it as well.
    AITest() { Engine::Log::AddSink(log); }
    ~AITest() override { Engine::Log::RemoveSink(log); }

    Engine::GameObject* Object(const char* name, Vector3 at) {
        Engine::GameObject* go = rt.CreateGameObject(name, scene);
        go->transform()->SetPosition(at);
        return go;
    }
    // A flight model that only holds limits and the stick: these tests read what the AI writes.
    Foundation::AircraftPhysics* Model(Engine::GameObject* on, float maxV, float critV, float minV) {
        auto* m = on->AddComponent<Foundation::AircraftPhysics>();
        // Disabled so that it neither moves the aircraft nor changes the values which the AI
        // writes; the positions stay where the test puts them.
        m->SetEnabled(false);
        m->maxVelocity = maxV;
        m->criticalVelocity = critV;
        m->minInAirVelocity = minV;
        return m;
    }
    int Reports(const std::string& fragment) const {
        int n = 0;
        for (const auto& r : log->Records()) n += r.text.find(fragment) != std::string::npos;
        return n;
    }
};

TEST_F(AITest, RubberBandScalesThePlayersLimitsByTheCurveClampedToItsKeys) {
    Engine::GameObject* plane = Object("AI", {});
    Foundation::AircraftPhysics* own = Model(plane, 40, 30, 10);
    auto* ai = plane->AddComponent<Game::Control::AircraftAI>();
    ai->target.Reset(Object("Target", {0, 0, 1000}));
    // The curve gives 1 + 0.2x between its keys. With the AI at 0 and the target at z 1000, a
    // player at z -50 is 50 units farther away, and the expected 1.1 is the curve at 0.5, so 100
    // units make one step on its axis. The limit is then 50 * 1.1 = 55. A player at z 300 falls at
    // -3, beyond the last key, and gets 0.8.
    ai->multiplier = Engine::Curve::Linear(-1, 0.8f, 1, 1.2f);
    Engine::GameObject* player = Object("Player", {0, 0, -100});
    Model(player, 50, 35, 15);
    rt.Step(Frame);
    EXPECT_EQ(own->maxVelocity, 40) << "no rubber band yet";

    ai->rubberBanding = true;
    ai->SetPlayer(player);
    struct Case {
        float playerZ, factor;
    } cases[] = {{-100, 1.2f}, {300, 0.8f}, {0, 1.0f}, {-50, 1.1f}};
    for (const Case& c : cases) {
        player->transform()->SetPosition({0, 0, c.playerZ});
        rt.Step(Frame);
        EXPECT_NEAR(own->maxVelocity, 50 * c.factor, 1e-3f) << c.playerZ;
        EXPECT_NEAR(own->criticalVelocity, 35 * c.factor, 1e-3f);
        EXPECT_NEAR(own->minInAirVelocity, 15 * c.factor, 1e-3f);
    }

    rt.DestroyImmediate(player);
    // A value that no factor could produce from the player's limits, so any write by the AI in the
    // next frame would show.
    own->maxVelocity = 7;
    rt.Step(Frame);
    EXPECT_EQ(own->maxVelocity, 7) << "no player: no rubber band";
}

TEST_F(AITest, SteersAtTheTargetsNearestPointAndHoldsTheYokeWithoutATarget) {
    Engine::GameObject* plane = Object("AI", {});
    Foundation::AircraftPhysics* own = Model(plane, 40, 30, 10);
    auto* ai = plane->AddComponent<Game::Control::AircraftAI>();
    Engine::GameObject* target = Object("Target", Direction(30, 0) * 200);
    ai->target.Reset(target);
    ai->thrust = 0.7f;
    rt.Step(Frame);
    EXPECT_NEAR(own->yoke.x, 1, 1e-3f);
    EXPECT_NEAR(own->_thrustInput, 0.7f, 1e-6f);

    // Set by hand to values that steering would not leave behind. With the target destroyed they
    // must remain as they are, and three frames without a target must add one report, not three.
    ai->yoke = {0.2f, -0.3f};
    rt.DestroyImmediate(target);
    rt.StepFrames(3, Frame);
    EXPECT_EQ(own->yoke.x, 0.2f);
    EXPECT_EQ(own->yoke.y, -0.3f);
    EXPECT_EQ(Reports("AircraftAI has no target"), 1);
}

TEST(AIPathFollowerSpeedTest, FastestLevelWithTheAIAndSlowFromMaxDistance) {
    // Made without a Runtime or an object, so SpeedFor has to depend on its argument and the
    // follower's own fields alone.
    Game::Control::AIPathFollower f;
    struct Case {
        float y, maxDistance, speed;
    } cases[] = {{0, 100, 250}, {-50, 100, 5 + 245 * 0.75f}, {100, 100, 5}, {400, 100, 5}, {30, 0, 250}};
    for (const Case& c : cases) {
        f.maxDistance = c.maxDistance;
        EXPECT_NEAR(f.SpeedFor(c.y), c.speed, 1e-3f) << c.y << " " << c.maxDistance;
    }
}

struct FollowerTest : AITest {
    Game::Control::SplinePath* path = nullptr;
    Game::Control::AIPathFollower* follower = nullptr;
    Engine::GameObject* ai = nullptr;

    // May be called more than once in a test. The pointers then name the newest set, while earlier
    // followers stay in the scene and go on being stepped.
    void Make(std::vector<Vector3> points, bool closed, bool loop) {
        path = Object("Path", {})->AddComponent<Game::Control::SplinePath>();
        path->points = std::move(points);
        path->closed = closed;
        follower = Object("Follower", {})->AddComponent<Game::Control::AIPathFollower>();
        follower->spline.Reset(path);
        follower->loop = loop;
        ai = Object("AI", {});
        follower->AI.Reset(ai);
    }
};

TEST_F(FollowerTest, RunsAlongThePathUpAxisAheadAndStartsOverWhenLooping) {
    Make({{0, 0, 0}, {0, 0, 500}, {0, 0, 1000}}, false, true);
    rt.Step(Frame);
    EXPECT_NEAR(follower->lenght, 1000, 1);
    EXPECT_EQ(follower->percentage, 0) << "no speed in the first frame";
    // The AI keeps level with the follower: full speed.
    ASSERT_TRUE(rt.StepUntil(
        [&] {
            // The condition also does work: it moves the AI to the follower after each frame, so
            // no gap opens up. At 250 units a second the 1000 units take about 4 s, or 200 frames,
            // well inside the limit of 1000.
            ai->transform()->SetPosition(follower->transform()->position());
            return follower->percentage >= 1;
        },
        1000, Frame));
    EXPECT_NEAR(follower->speed, 250, 1.0f);
    // The follower's up axis, not its forward axis, points along the path.
    EXPECT_NEAR(Vector3::Angle(follower->transform()->up(), Vector3::Forward()), 0, 1);
    rt.Step(Frame);
    // One frame at full speed covers 250 * 0.02 = 5 of 1000 units, or 0.005, so a value under 0.01
    // means the run began again from the start.
    EXPECT_LT(follower->percentage, 0.01f) << "started over";
}

TEST_F(FollowerTest, ALaggingAIHoldsTheFollowerAtMinimumSpeed) {
    Make({{0, 0, 0}, {0, 0, 1000}}, false, false);
    // In 20 frames (0.4 s) the follower moves only about 2 units at minimum speed, so the gap
    // stays near 200 throughout.
    ai->transform()->SetPosition({0, 0, -200});
    rt.StepFrames(20, Frame);
    EXPECT_NEAR(follower->speed, 5, 0.1f);
}

TEST_F(FollowerTest, ADegeneratePathIsReportedAndLeavesThePoseFinite) {
    // One point, two points in the same place, and no points at all. None has a length, so
    // progress along the path cannot be worked out by dividing by it.
    struct Case {
        std::vector<Vector3> points;
    } cases[] = {{{{5, 5, 5}}}, {{{5, 5, 5}, {5, 5, 5}}}, {{}}};
    for (const Case& c : cases) {
        Make(c.points, true, true);
        rt.StepFrames(3, Frame);
        EXPECT_TRUE(follower->transform()->position().IsFinite());
        EXPECT_EQ(follower->percentage, 0);
    }
    // Three paths with three frames each give three reports: a follower reports its path once,
    // even though the earlier ones are still running.
    EXPECT_EQ(Reports("the path needs two points apart"), 3);
}

TEST_F(AITest, AShipTurnsAtTwentyDegreesPerSecondAndReachesItsTarget) {
    Engine::GameObject* boat = Object("Ship", {});
    // Facing directly away from the harbour, so the ship has a half turn to make, about 9 s at 20
    // degrees a second. It is therefore still turning throughout the measured second.
    boat->transform()->SetEulerAngles({0, 180, 0});
    auto* ship = boat->AddComponent<Game::Control::Ship>();
    ship->target.Reset(Object("Harbour", {0, 0, 600}));
    rt.Step(Frame);
    float before = boat->transform()->eulerAngles().y;
    rt.StepSeconds(1, Frame);
    // DeltaAngle takes the shorter way round, so crossing from 0 to 360 degrees does not count as
    // a large turn.
    float turned = std::abs(Engine::Mathf::DeltaAngle(before, boat->transform()->eulerAngles().y));
    EXPECT_NEAR(turned, 20, 0.5f);
    EXPECT_NEAR(boat->transform()->position().y, 0, 1e-3f) << "a ship does not pitch";
    // The limit is a number of frames: 60 seconds at 50 frames each. Arrival means within 20
    // units, not an exact hit.
    EXPECT_TRUE(rt.StepUntil([&] { return (boat->transform()->position() - Vector3{0, 0, 600}).Magnitude() < 20; },
                             60 * 50, Frame));
}

}  // namespace

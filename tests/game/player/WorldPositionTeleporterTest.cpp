/*
 * Checks the shift that keeps the pilot near the origin, where floats are finest. Once the pilot
 * is more than 1000 away horizontally, a step adds a move of 1000 back towards the origin to one
 * shared offset, and the roots with the component take that offset as their position. TruePosition
 * takes the offset out of a running position and RunningPosition puts it in. Tests place the
 * pilot, step the runtime and compare roots, offset and log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/player/WorldPositionTeleporter.h"

using namespace Engine;
using Game::Systems::WorldPositionTeleporter;

namespace PlayerTests {
namespace {

// "S_Core" with the pilot below it, and one more scene root with a copy and a child.
struct WorldPositionTeleporterTest : ::testing::Test {
    std::unique_ptr<Runtime> rt;
    std::shared_ptr<CapturingLogSink> log = std::make_shared<CapturingLogSink>();
    // Declared after the sink it takes, since members are initialised in declaration order.
    Log::SinkHandle sinkHandle{log};
    GameObject* core = nullptr;
    GameObject* pilot = nullptr;
    GameObject* environment = nullptr;
    GameObject* island = nullptr;

    WorldPositionTeleporterTest() {
        Log::SetStderrEnabled(false);
        RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Runtime>(std::move(opts));
        rt->CreateScene("world");
    }
    ~WorldPositionTeleporterTest() override {
        rt.reset();
        Log::SetStderrEnabled(true);
    }

    // The copy is created first, so its per-frame step runs before the core's.
    void Build(bool withCore = true) {
        environment = rt->CreateGameObject("S_Environment");
        environment->AddComponent<WorldPositionTeleporter>();
        island = rt->CreateGameObject("Island");
        island->transform()->SetParent(environment->transform());
        island->transform()->SetLocalPosition({300, 0, 300});
        if (withCore) {
            core = rt->CreateGameObject("S_Core");
            core->AddComponent<WorldPositionTeleporter>();
            pilot = rt->CreateGameObject("Pilot");
            pilot->SetTag("Player");
            pilot->transform()->SetParent(core->transform());
        }
        rt->Step();
    }
    float Horizontal(const Vector3& p) const { return std::sqrt(p.x * p.x + p.z * p.z); }
};

TEST_F(WorldPositionTeleporterTest, ShiftsOnlyStrictlyBeyondAThousandAlongThePilotsDirection) {
    const Vector3 direction{0.6f, 0, -0.8f};
    struct Case {
        float distance;
        bool shifts;
    };
    // The log is not emptied between cases, so those without a shift have to come first; the
    // message from 1000.1 would otherwise be found in them too.
    for (const Case c : {Case{999.9f, false}, Case{1000, false}, Case{1000.1f, true}, Case{1200, true}}) {
        SCOPED_TRACE(c.distance);
        rt.reset();
        RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Runtime>(std::move(opts));
        rt->CreateScene("world");
        Build();
        pilot->transform()->SetPosition(direction * c.distance + Vector3{0, 75, 0});
        rt->Step();
        const Vector3 p = pilot->transform()->position();
        // At 1200 the pilot stands at (720, 75, -960); the offset becomes (-600, 0, 800) and the
        // pilot ends at (120, 75, -160), 200 from the origin. At exactly 1000 the height of 75
        // makes the full distance about 1002.8, yet nothing shifts.
        const Vector3 expectedOffset = c.shifts ? direction * -1000.0f : Vector3::Zero();
        EXPECT_NEAR(Horizontal(p), c.shifts ? c.distance - 1000 : c.distance, 1e-2);
        EXPECT_FLOAT_EQ(p.y, 75) << "height never shifts";
        EXPECT_NEAR(Vector3::Distance(WorldPositionTeleporter::offset(), expectedOffset), 0, 1e-3);
        EXPECT_FLOAT_EQ(WorldPositionTeleporter::offset().y, 0);
        // The copy's root moved in the same step although its own step ran first.
        EXPECT_EQ(environment->transform()->position(), WorldPositionTeleporter::offset());
        EXPECT_EQ(log->Contains(LogLevel::Info, "World shifted"), c.shifts);
    }
}

TEST_F(WorldPositionTeleporterTest, TruePositionsSurviveRepeatedShifts) {
    Build();
    const Vector3 target{4321, 10, -2100};
    pilot->transform()->SetPosition(target);
    // The target is about 4804 away horizontally, so four shifts of 1000 bring the pilot to about
    // 804. Six steps suffice even at one shift a step.
    for (int i = 0; i < 6; ++i) rt->Step();
    EXPECT_LE(Horizontal(pilot->transform()->position()), 1000);
    EXPECT_LT(Vector3::Distance(WorldPositionTeleporter::TruePosition(pilot->transform()->position()), target), 1e-2);
    EXPECT_LT(Vector3::Distance(island->transform()->position(), WorldPositionTeleporter::RunningPosition({300, 0, 300})),
              1e-3);
}

TEST_F(WorldPositionTeleporterTest, APilotAtANonFinitePositionNeverShifts) {
    Build();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // An infinite distance would pass the limit and turn the direction into NaN, which would
    // spread through the offset to the roots. The third case has a usable x, so z has to be
    // checked too.
    for (const Vector3 p : {Vector3{nan, 0, 0}, Vector3{inf, 0, 0}, Vector3{2000, 0, -inf}}) {
        pilot->transform()->SetPosition(p);
        rt->Step();
        EXPECT_EQ(WorldPositionTeleporter::offset(), Vector3::Zero());
        EXPECT_EQ(core->transform()->position(), Vector3::Zero());
    }
}

TEST_F(WorldPositionTeleporterTest, CopiesFollowTheOffsetWithoutACoreAndRootsLoadedLaterJoinAtOnce) {
    Build(false);
    rt->StepFrames(3);
    EXPECT_EQ(environment->transform()->position(), Vector3::Zero());

    WorldPositionTeleporter::offset() = {-1000, 0, 2000};
    GameObject* late = rt->CreateGameObject("Mission Markers");
    // Adding the component places the root at once, before any step. The environment root, which
    // was there before the offset changed, is compared only after the next step.
    late->AddComponent<WorldPositionTeleporter>();
    EXPECT_EQ(late->transform()->position(), WorldPositionTeleporter::offset()) << "placed on creation";
    rt->Step();
    EXPECT_EQ(environment->transform()->position(), WorldPositionTeleporter::offset());
}

}  // namespace
}  // namespace PlayerTests

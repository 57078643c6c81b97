/*
 * Tests where an aircraft's shadow decal is laid. The first two tests call the static Place
 * function with made-up ray results and need no runtime. The others put the component in a
 * headless runtime, where real colliders supply the hit and a step moves the shadow object.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/foundation/ShadowDecal.h"
#include "tests/support/HeadlessRuntime.h"

using Foundation::ShadowDecal;
using Engine::Vector3;

namespace {

TEST(ShadowDecalPlacement, LiesAheadByHalfTheHitDistanceRaisedByTheLift) {
    struct Case {
        const char* name;
        bool hit;
        Vector3 point;
        float distance;
        Vector3 forward;
        Vector3 position;
    };
    // The forward direction is flattened, brought to length 1 and multiplied by half the distance;
    // the lift adds 0.06 to the height. For forward (3, 0, 4) and distance 4 that is (0.6, 0, 0.8)
    // times 2, or (1.2, 0.06, 1.6). Straight up or down leaves no flat direction, so the position
    // stays over the hit point.
    const Case cases[] = {
        {"no hit: out of sight", false, {5, 0, 5}, 30, {0, 0, 1}, {0, 0, 0}},
        {"level, 50 below", true, {0, 0, 0}, 51, {0, 0, 1}, {0, 0.06f, 25.5f}},
        {"climbing: flattened", true, {2, 3, 4}, 10, {0, 0.8f, -0.6f}, {2, 3.06f, -1}},
        {"any length of forward", true, {0, 0, 0}, 4, {3, 0, 4}, {1.2f, 0.06f, 1.6f}},
        {"straight up", true, {1, 0, 1}, 20, {0, 1, 0}, {1, 0.06f, 1}},
        {"straight down", true, {1, 0, 1}, 20, {0, -1, 0}, {1, 0.06f, 1}},
        {"on the ground", true, {0, 0, 0}, 1, {1, 0, 0}, {0.5f, 0.06f, 0}},
    };
    for (const Case& c : cases) {
        ShadowDecal::Pose pose = ShadowDecal::Place(c.hit, c.point, Vector3::Up(), c.distance, c.forward, 0);
        EXPECT_NEAR(pose.position.x, c.position.x, 1e-4f) << c.name;
        EXPECT_NEAR(pose.position.y, c.position.y, 1e-4f) << c.name;
        EXPECT_NEAR(pose.position.z, c.position.z, 1e-4f) << c.name;
    }
}

TEST(ShadowDecalPlacement, UpFollowsTheSurfaceAndTurnsByTheOriginsYaw) {
    // A surface tilted by 45 degrees. The yaw of 90 turns the decal about this normal, so its up
    // direction must come out unchanged.
    Vector3 slope = Vector3{0, 1, 1}.Normalized();
    ShadowDecal::Pose pose = ShadowDecal::Place(true, {}, slope, 10, {0, 0, 1}, 90);
    Vector3 up = pose.rotation * Vector3::Up();
    EXPECT_NEAR(up.y, slope.y, 1e-4f);
    EXPECT_NEAR(up.z, slope.z, 1e-4f);
    ShadowDecal::Pose flat = ShadowDecal::Place(true, {}, Vector3::Up(), 10, {0, 0, 1}, 90);
    Vector3 forward = flat.rotation * Vector3::Forward();
    // On level ground the same yaw turns forward from the z axis to the x axis.
    EXPECT_NEAR(forward.x, 1, 1e-4f);
    EXPECT_NEAR(forward.z, 0, 1e-4f);
}

struct ShadowDecalTest : TestSupport::HeadlessRuntime {
    Engine::GameObject* Object(const std::string& name, const Vector3& position, Engine::Transform* parent = nullptr) {
        Engine::GameObject* go = rt->CreateGameObject(name);
        // Parenting comes before the position, so the positions of children are given in world
        // coordinates too.
        if (parent != nullptr) go->transform()->SetParent(parent, false);
        go->transform()->SetPosition(position);
        return go;
    }
};

// The aircraft as authored: the decal on a child, the shadow object beside it, its own colliders
// on the vehicle layer the ray ignores.
TEST_F(ShadowDecalTest, ShadowLiesOnTheGroundAheadAndOutOfSightWithoutGround) {
    auto* ground = Object("Runway", {0, -0.5f, 0})->AddComponent<Engine::BoxCollider>();
    ground->size = {1000, 1, 1000};
    Engine::GameObject* plane = Object("Plane", {0, 50, 0});
    Engine::GameObject* body = Object("Body", {0, 50, 0}, plane->transform());
    body->SetLayer(8);
    body->AddComponent<Engine::BoxCollider>()->size = {4, 4, 8};
    Engine::GameObject* shadow = Object("Shadow", {7, 7, 7}, body->transform());
    Engine::GameObject* holder = Object("ShadowHolder", {0, 50, 0}, body->transform());
    // Kept inactive while the references and the mask are filled in, so the decal first becomes
    // active with everything set.
    holder->SetActive(false);
    auto* decal = holder->AddComponent<ShadowDecal>();
    decal->shadowTransform = shadow->transform();
    decal->airplaneTransform = plane->transform();
    // Bit 8 matches the body's layer. The body's box reaches from y 48 to 52 around the holder,
    // and a hit on it would leave the shadow up there.
    decal->vehicleMask.value = 1 << 8;
    holder->SetActive(true);
    EXPECT_EQ(shadow->transform()->parent(), body->transform());

    rt->Step(1.0 / 64.0);
    Vector3 p = shadow->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 0.06f, 1e-3f);
    // The result fits a hit distance of 51, half of which is 25.5, as in the level row of the
    // placement table.
    EXPECT_NEAR(p.z, 25.5f, 1e-2f);

    // The children move along with the plane. From this height no ground is found, so the shadow
    // goes to the world origin, and this is not reported as a warning.
    plane->transform()->SetPosition({0, 200, 0});
    rt->Step(1.0 / 64.0);
    p = shadow->transform()->position();
    EXPECT_NEAR(p.Magnitude(), 0, 1e-4f);
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(ShadowDecalTest, WithoutItsShadowObjectItReportsOnceAndCastsNothing) {
    Engine::GameObject* holder = Object("ShadowHolder", {0, 10, 0});
    auto* decal = holder->AddComponent<ShadowDecal>();
    decal->airplaneTransform = holder->transform();
    // The missing shadow object is met over five frames but may be reported only once.
    rt->StepFrames(5, 1.0 / 64.0);
    EXPECT_EQ(Warnings(), 1u);
}

}  // namespace

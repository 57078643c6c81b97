// Shifting scene roots: everything below them moves in one step, velocities kept, touching pairs untouched.
#include <limits>
#include <string>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace PhysicsTests {
namespace {

// Ground and a trigger zone under "World"; a ball flying through the zone and a crate resting on the ground
// under "Planes"; one more body under a root that is not shifted.
class RootShift : public PhysicsFixture {
public:
    // Both roots stay at the origin, so positions read the same in world space and under a root
    // until a test shifts them.
    RootShift() {
        worldRoot = Object("World");
        planesRoot = Object("Planes");
        Ground()->transform()->SetParent(worldRoot->transform());
        // Zone spans x = -10 to 10 and y = 3 to 7. Ball starts inside it and, at 1 unit per
        // second, stays inside during these tests, so it has no reason of its own to leave.
        auto* zone = Box("Zone", {0, 5, 0}, {20, 4, 20});
        zone->isTrigger = true;
        zone->transform()->SetParent(worldRoot->transform());
        zoneLog = zone->gameObject()->AddComponent<ContactLog>();
        ball = BoxBody("Ball", {-5, 5, 0});
        ball->useGravity = false;
        ball->transform()->SetParent(planesRoot->transform());
        ballLog = ball->gameObject()->AddComponent<ContactLog>();
        crate = BoxBody("Crate", {30, 0.5f, 0});
        crate->transform()->SetParent(planesRoot->transform());
        crateLog = crate->gameObject()->AddComponent<ContactLog>();
        // Lets the crate settle and the first contacts be reported before the ball starts moving.
        // A test that looks for stray Enter lines must still clear the logs.
        Steps(10);
        ball->SetVelocity({1, 0, 0});
        Steps(2);
    }

    GameObject* worldRoot = nullptr;
    GameObject* planesRoot = nullptr;
    Rigidbody* ball = nullptr;
    Rigidbody* crate = nullptr;
    ContactLog* zoneLog = nullptr;
    ContactLog* ballLog = nullptr;
    ContactLog* crateLog = nullptr;
};

// Has no y part, so heights before and after compare directly. It is far larger than the ground's
// half width of 100, so anything left behind loses its support.
const Vector3 Delta{-1000, 0, 600};

TEST_F(RootShift, BodiesMoveWithTheirRootsKeepingVelocityAndRaiseNoEnterOrExit) {
    const Vector3 ballBefore = ball->transform()->position();
    const Vector3 crateBefore = crate->transform()->position();
    // Drops the Enter lines from the set-up, so that an Enter or Exit found later can only come
    // from the shift or the steps after it.
    zoneLog->lines.clear();
    ballLog->lines.clear();
    crateLog->lines.clear();

    rt->ShiftRoots({worldRoot, planesRoot}, Delta);
    // Queries see the shifted world at once, before any step.
    RaycastHit hit;
    // The ray starts 5 above the place where the crate should now be. Triggers are ignored, and
    // the crate lies above the ground, so it must be the first hit.
    ASSERT_TRUE(world().Raycast(crateBefore + Delta + Vector3{0, 5, 0}, {0, -1, 0}, 20, ~0,
                                QueryTriggerInteraction::Ignore, &hit));
    EXPECT_EQ(hit.collider->GetName(), "Crate");
    EXPECT_NEAR(ball->velocity().x, 1, 1e-4);

    Steps(5);
    EXPECT_NEAR(ball->velocity().x, 1, 1e-3);
    // Five steps of 0.02 s at 1 unit per second add 0.1 to the shift.
    EXPECT_NEAR(ball->transform()->position().x, ballBefore.x + Delta.x + 0.1f, 1e-2);
    EXPECT_NEAR(ball->transform()->position().z, ballBefore.z + Delta.z, 1e-3);
    EXPECT_NEAR(crate->transform()->position().y, crateBefore.y, 1e-2);
    EXPECT_NEAR(crate->transform()->position().x, crateBefore.x + Delta.x, 1e-2);
    for (const ContactLog* l : {zoneLog, ballLog, crateLog})
        for (const std::string& line : l->lines)
            EXPECT_TRUE(line.find("Enter") == std::string::npos && line.find("Exit") == std::string::npos) << line;
    // Empty logs would also pass the loop above. These two counts show that the pairs are still
    // touching and still being reported.
    EXPECT_GT(zoneLog->Count("TriggerStay:Ball"), 0);
    EXPECT_GT(crateLog->Count("CollisionStay:Crate->Ground"), 0);
}

TEST_F(RootShift, OnlyTheGivenRootsMove) {
    Rigidbody* other = BoxBody("Other", {60, 0.5f, 0});
    Steps(5);
    const Vector3 before = other->transform()->position();
    rt->ShiftRoots({worldRoot, planesRoot}, Delta);
    Steps(5);
    // The ground left from under it: it falls where it stood.
    EXPECT_NEAR(other->transform()->position().x, before.x, 1e-3);
    // If velocity is updated before position, five steps of free fall give 9.81 × 0.02² × (1 + 2 +
    // 3 + 4 + 5) ≈ 0.059, only just over the 0.05 asked for. Fewer steps would not do.
    EXPECT_LT(other->transform()->position().y, before.y - 0.05f);
}

TEST_F(RootShift, NonRootsAndNonFiniteShiftsMoveNothing) {
    const Vector3 before = crate->transform()->position();
    // The crate is a child of Planes, so the call is turned down with a warning.
    rt->ShiftRoots({crate->gameObject()}, Delta);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "'Crate' is not a scene root"));
    rt->ShiftRoots({planesRoot}, {std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "not finite"));
    // Listed twice still moves once.
    rt->ShiftRoots({planesRoot, planesRoot}, {10, 0, 0});
    // Measured from the position before all three calls, so it also shows that the two refused
    // shifts moved nothing. Applying the repeated root twice would give 20.
    EXPECT_NEAR(crate->transform()->position().x, before.x + 10, 1e-4);
}

TEST_F(RootShift, AKinematicBodyGainsNoVelocityAndPendingMovesShiftWithIt) {
    GameObject* lift = Object("Lift", {0, 20, -40}, planesRoot);
    lift->AddComponent<BoxCollider>()->size = {4, 1, 4};
    lift->AddComponent<Rigidbody>()->isKinematic = true;
    // The lift's top face is at 20 + 0.5, which is also the rider's bottom face, so the rider
    // starts resting on it.
    Rigidbody* rider = BoxBody("Rider", {0, 21, -40});
    rider->transform()->SetParent(planesRoot->transform());
    Steps(30);
    const Vector3 riderBefore = rider->transform()->position();
    // Sets a target in the old coordinates that is still waiting when the roots shift. It has to
    // move by Delta too, or the next step would pull the lift back.
    lift->GetComponent<Rigidbody>()->MovePosition(lift->transform()->position() + Vector3{0, 0.01f, 0});
    rt->ShiftRoots({worldRoot, planesRoot}, Delta);
    Steps(3);
    EXPECT_NEAR(lift->transform()->position().x, Delta.x, 1e-3);
    EXPECT_NEAR(lift->transform()->position().y, 20.01f, 1e-3);
    // Friction would drag the rider along with a lift that seemed to fly 1000 units in a step.
    EXPECT_LT(rider->velocity().Magnitude(), 0.5f);
    EXPECT_NEAR(rider->transform()->position().x, riderBefore.x + Delta.x, 0.05f);
    EXPECT_NEAR(rider->transform()->position().z, riderBefore.z + Delta.z, 0.05f);
}

TEST_F(RootShift, AWheelsGroundHitShiftsBeforeTheNextStep) {
    GameObject* car = Object("Car", {0, 0.5f, -30}, planesRoot);
    car->AddComponent<BoxCollider>()->size = {2, 0.5f, 4};
    WheelCollider* wheel = nullptr;
    // After the loop, wheel points at the last one made, at {0.8, -0.2, -1.5}, and the checks
    // below read that one.
    for (const Vector3 at : {Vector3{-0.8f, -0.2f, 1.5f}, Vector3{0.8f, -0.2f, 1.5f}, Vector3{-0.8f, -0.2f, -1.5f},
                             Vector3{0.8f, -0.2f, -1.5f}}) {
        wheel = Object("Wheel", at, car)->AddComponent<WheelCollider>();
        wheel->radius = 0.3f;
    }
    car->AddComponent<Rigidbody>()->mass = 500;
    Steps(20);
    WheelHit before;
    ASSERT_TRUE(wheel->GetGroundHit(before));
    rt->ShiftRoots({worldRoot, planesRoot}, Delta);
    WheelHit after;
    // No step runs between the two reads, so the shift alone must bring the reported contact point
    // along.
    ASSERT_TRUE(wheel->GetGroundHit(after));
    EXPECT_NEAR(after.point.x, before.point.x + Delta.x, 1e-3);
    EXPECT_NEAR(after.point.z, before.point.z + Delta.z, 1e-3);
    Steps(5);
    // The wheel must find the ground again in its new place once stepping resumes.
    EXPECT_TRUE(wheel->isGrounded());
}

}  // namespace
}  // namespace PhysicsTests

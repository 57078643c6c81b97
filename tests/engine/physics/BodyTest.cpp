/*
 * Advances rigid bodies in steps of 0.02 s and compares their motion with values worked out by
 * hand. A test builds a body, writes forces, velocities or a pose, runs Steps so that the world
 * takes them in, and then reads the result. Forces add up between steps and are used up by the
 * next one, so where a test steps decides what it measures. Later tests add ground contact,
 * kinematic motion and the rejection of non-finite input.
 */
#include <cmath>

#include "engine/physics/ConstantForce.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace PhysicsTests {
namespace {

class Body : public PhysicsFixture {
public:
    // A free sphere (isotropic inertia 0.4·m·r²) without gravity.
    Rigidbody* Ball(float mass = 4, float radius = 0.5f) {
        // With the default arguments the inertia is 0.4 · 4 · 0.5² = 0.4 about every axis. Gravity
        // and angular drag are switched off so that only what a test applies changes the motion.
        GameObject* go = Object("Ball", {0, 10, 0});
        go->AddComponent<SphereCollider>()->radius = radius;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->useGravity = false;
        rb->angularDrag = 0;
        return rb;
    }
};

TEST_F(Body, DragDividesVelocityByOnePlusDragTimesStepEveryStep) {
    // The three drag values the flight model uses, and angular drag by the same law.
    for (float drag : {0.0f, 0.25f, 0.6f}) {
        SCOPED_TRACE(drag);
        Rigidbody* rb = Ball();
        rb->drag = drag;
        rb->angularDrag = drag * 2;
        rb->SetVelocity({10, 0, 0});
        rb->SetAngularVelocity({0, 2, 0});
        Steps(50);
        EXPECT_EQ(rb->drag, drag);
        // For example, a drag of 0.25 divides by 1.005 in each step, so 10 m/s falls to about 7.79
        // m/s after 50 steps.
        EXPECT_NEAR(rb->velocity().x, 10.0 / std::pow(1.0 + drag * 0.02, 50), 1e-4);
        EXPECT_NEAR(rb->angularVelocity().y, 2.0 / std::pow(1.0 + drag * 2 * 0.02, 50), 1e-4);
        // Repeats the step's order: drag first, then the move with the reduced velocity. Moving
        // first would add about 0.044 m at a drag of 0.25, far outside the tolerance.
        double x = 0, v = 10;
        for (int i = 0; i < 50; ++i) x += (v /= 1.0 + drag * 0.02) * 0.02;
        EXPECT_NEAR(rb->position().x, x, 1e-3);
        // The next round puts its ball at the same spot, so this one must be gone by then. Before
        // "::" the name Object means the engine class, although the fixture has a function of that
        // name.
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(Body, ForceModesScaleByMassAndStepAsNamed) {
    struct Case {
        ForceMode mode;
        float linear;   // Δv.x for F = (2, 0, 0) on 4 kg over one 0.02 s step
        float angular;  // Δω.y for F = (0, 0, 1) at 1 m to the right of the centre (τ = (0, −1, 0))
    };
    // Sphere inertia 0.4 · 4 · 0.5² = 0.4; Acceleration and VelocityChange ignore mass and inertia.
    const Case cases[] = {{ForceMode::Force, 2 * 0.02f / 4, -0.02f / 0.4f},
                          {ForceMode::Impulse, 2.0f / 4, -1 / 0.4f},
                          {ForceMode::Acceleration, 2 * 0.02f, -0.02f},
                          {ForceMode::VelocityChange, 2.0f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody* rb = Ball();
        // Far above the largest spin expected here, 2.5 rad/s, so the cap cannot distort a case.
        rb->maxAngularVelocity = 100;
        rb->AddForce({1, 0, 0}, c.mode);
        rb->AddForce({1, 0, 0}, c.mode);  // accumulates until the step
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.linear, 1e-5);
        EXPECT_EQ(rb->angularVelocity(), Vector3::Zero());

        // The step has used up the first two pushes; clearing the velocity as well lets the second
        // part start from rest.
        rb->SetVelocity({});
        rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass() + Vector3{1, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->angularVelocity().y, c.angular, 1e-4);
        EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-6);
        EXPECT_NEAR(rb->velocity().z, c.linear / 2, 1e-5);  // half the force of the first part
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(Body, RelativeForcesFollowTheBodyAndAngularSpeedIsCapped) {
    Rigidbody* rb = Ball();
    rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // forward is now +x
    rb->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange);
    // Asks for 20 rad/s about the nose. The default cap cuts this to 7 but keeps the direction, so
    // the whole spin lies on world x.
    rb->AddRelativeTorque({0, 0, 20}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 3, 1e-5);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-5);
    EXPECT_NEAR(rb->angularVelocity().Magnitude(), 7, 1e-4);
    EXPECT_NEAR(rb->angularVelocity().x, 7, 1e-3);
}

TEST_F(Body, ConstantForceAppliesEveryStep) {
    Rigidbody* rb = Ball();
    // A turn about y leaves world up alone but swings the nose to +x, which tells the world force
    // and the relative force apart.
    rb->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    auto* push = rb->gameObject()->AddComponent<ConstantForce>();
    push->force = {0, 8, 0};          // 2 m/s² on 4 kg
    push->relativeForce = {0, 0, 4};  // 1 m/s² along the nose, now +x
    rt->Step(0.02);                   // the first frame runs Start, then steps
    Steps(50);
    // One step adds 0.04 m/s here and 0.02 m/s along x, so the tolerances allow for one step more
    // or less around the first frame.
    EXPECT_NEAR(rb->velocity().y, 2 * 0.02f * 50, 0.05f);
    EXPECT_NEAR(rb->velocity().x, 1 * 0.02f * 50, 0.03f);
    EXPECT_NEAR(rb->velocity().z, 0, 1e-4);
}

TEST_F(Body, GravityAndFallOntoGround) {
    Ground();
    Rigidbody* rb = BoxBody("Crate", {0, 5, 0});
    Steps(1);
    // Read after a single step, while the crate is still far above the ground: 9.81 · 0.02 ≈ 0.196
    // m/s.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-5);
    // The fall of 4.5 m takes about 0.96 s, so these 4 s leave some 3 s to come to rest.
    Steps(200);
    EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
    EXPECT_LT(rb->velocity().Magnitude(), 0.01f);
    rb->useGravity = false;
    // A body that has come to rest must still react to a written velocity: 1 m/s over 10 steps
    // lifts it 0.2 m.
    rb->SetVelocity({0, 1, 0});
    Steps(10);
    EXPECT_NEAR(rb->position().y, 0.5f + 0.2f, 0.03f);
}

TEST_F(Body, CentreOfMassDefaultsToTheVolumeCentroidAndCanBeWritten) {
    GameObject* go = Object("Dumbbell", {0, 10, 0});
    go->AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* heavy = go->AddComponent<BoxCollider>();
    heavy->center = {2, 0, 0};
    heavy->size = {2, 1, 1};  // twice the volume
    auto* rb = go->AddComponent<Rigidbody>();
    rb->useGravity = false;
    Steps(1);
    // The volumes 1 at x = 0 and 2 at x = 2 give (1 · 0 + 2 · 2) / 3 = 4/3.
    EXPECT_NEAR(rb->centerOfMass().x, 4.0f / 3.0f, 1e-4);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 10, 1e-4);

    // A push through the written centre turns nothing.
    rb->SetCenterOfMass({0.5f, 0, 0});
    Steps(1);
    rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass(), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->angularVelocity().Magnitude(), 0, 1e-5);
    // An impulse of 1 gives 1 m/s because the mass was left at its default of 1; it does not
    // follow from the colliders' volume of 3.
    EXPECT_NEAR(rb->velocity().z, 1, 1e-5);
    // Off the centre it turns, and the centre stays where it was written.
    rb->AddForceAtPosition({0, 0, 1}, rb->worldCenterOfMass() + Vector3{1, 0, 0}, ForceMode::Impulse);
    // Over several steps the written centre must not slip back to the centroid at 4/3.
    Steps(5);
    EXPECT_GT(rb->angularVelocity().Magnitude(), 0.01f);
    EXPECT_NEAR(rb->centerOfMass().x, 0.5f, 1e-6);
}

TEST_F(Body, KinematicBodyFollowsItsTransformReadsZeroVelocityAndPushes) {
    Ground();
    Rigidbody* crate = BoxBody("Crate", {0, 0.5f, 0});
    GameObject* ram = Object("Ram", {-3, 0.6f, 0});
    // At 1.2 m high and centred at 0.6 the ram just reaches the floor, and its 3 m width keeps the
    // crate from slipping round it.
    ram->AddComponent<BoxCollider>()->size = {1, 1.2f, 3};
    auto* kin = ram->AddComponent<Rigidbody>();
    kin->isKinematic = true;
    kin->mass = 1000;
    Steps(20);
    EXPECT_NEAR(kin->position().y, 0.6f, 1e-6);  // no gravity
    // 100 moves of 0.05 m take the ram from x = −3 to 2. Its front face, 0.5 m ahead, meets the
    // crate after about 40 of them.
    for (int i = 0; i < 100; ++i) {
        kin->MovePosition(kin->position() + Vector3{0.05f, 0, 0});
        Steps(1);
        // Zero even though the ram covers 0.05 m in 0.02 s, which is 2.5 m/s.
        EXPECT_EQ(kin->velocity(), Vector3::Zero());
    }
    EXPECT_NEAR(kin->position().x, 2.0f, 1e-4);
    EXPECT_GT(crate->position().x, 2.4f);  // pushed ahead of the ram's front face

    // A transform write moves it too.
    kin->transform()->SetPosition({10, 0.6f, 0});
    Steps(1);
    RaycastHit hit;
    // Coming from above, the ray meets the ram's top at y = 1.2 before it could reach the floor at
    // 0.
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider.Get(), ram->GetComponent<BoxCollider>());
}

TEST_F(Body, NonFiniteInputIsRejectedWithALogLine) {
    Rigidbody* rb = Ball();
    // A valid velocity to start from; the rejected calls below must leave it as it is.
    rb->SetVelocity({1, 0, 0});
    const float nan = std::nanf("");
    const float inf = INFINITY;
    rb->AddForce({nan, 0, 0});
    // The force is finite here and only the point is not, yet the call still counts as an error.
    rb->AddForceAtPosition({0, 1, 0}, {inf, 0, 0}, ForceMode::Impulse);
    rb->AddTorque({0, inf, 0});
    rb->SetVelocity({0, nan, 0});
    rb->SetAngularVelocity({inf, 0, 0});
    rb->MovePosition({nan, 0, 0});
    rb->MoveRotation(Quaternion{nan, 0, 0, 1});
    rb->SetCenterOfMass({0, inf, 0});
    // One line for each of the eight calls above.
    EXPECT_EQ(log->Count(LogLevel::Error), 8u);
    EXPECT_TRUE(Logged("Rigidbody on 'Ball': force"));
    EXPECT_TRUE(Logged("velocity"));
    Steps(3);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-6);
    EXPECT_EQ(rb->angularVelocity(), Vector3::Zero());
    EXPECT_TRUE(rb->position().IsFinite());
    // Three steps at the untouched 1 m/s: 3 · 0.02 = 0.06 m.
    EXPECT_NEAR(rb->position().x, 0.06f, 1e-5);
    EXPECT_EQ(rb->centerOfMass(), Vector3::Zero());
}

}  // namespace
}  // namespace PhysicsTests

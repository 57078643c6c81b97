#include <cmath>
#include <string>

#include "engine/physics/VehicleSimulation.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace PhysicsTests {
namespace {

class Wheels : public PhysicsFixture {
public:
    static constexpr float Radius = 0.3f;
    static constexpr float Travel = 0.2f;
    static constexpr float Target = 0.5f;
    // The wheel tops rest at radius + travel × (1 − target) above the ground.
    static constexpr float RideHeight = Radius + Travel * (1 - Target);

    // A 1000 kg chassis (box 2 × 0.5 × 4 above the wheel tops) with wheels at the given local points.
    Rigidbody* Car(const std::vector<Vector3>& wheelPoints, float dropHeight = 0.2f) {
        GameObject* car = Object("Car", {0, RideHeight + dropHeight, 0});
        auto* box = car->AddComponent<BoxCollider>();
        box->center = {0, 0.5f, 0};
        box->size = {2, 0.5f, 4};
        int index = 0;
        for (const Vector3& p : wheelPoints) {
            GameObject* w = Object("Wheel" + std::to_string(index++), p, car);
            auto* wheel = w->AddComponent<WheelCollider>();
            wheel->radius = Radius;
            wheel->suspensionDistance = Travel;
            wheel->suspensionSpring.targetPosition = Target;
            wheels.push_back(wheel);
        }
        auto* rb = car->AddComponent<Rigidbody>();
        rb->mass = 1000;
        return rb;
    }
    std::vector<WheelCollider*> wheels;
};

TEST_F(Wheels, SprungMassesBalanceTheBody) {
    // Tricycle: nose at +1.5, mains at −0.5: the nose carries a quarter, each main three eighths.
    auto tri = VehicleSimulation::SprungMasses(800, {{0, 0, 1.5f}, {-1, 0, -0.5f}, {1, 0, -0.5f}});
    EXPECT_NEAR(tri[0], 200, 1e-2);
    EXPECT_NEAR(tri[1], 300, 1e-2);
    EXPECT_NEAR(tri[2], 300, 1e-2);
    auto four = VehicleSimulation::SprungMasses(1000, {{-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}});
    for (float m : four) EXPECT_NEAR(m, 250, 1e-2);
    auto line = VehicleSimulation::SprungMasses(100, {{0, 0, 1}, {0, 0, -3}});
    EXPECT_NEAR(line[0], 75, 1e-2);
    EXPECT_NEAR(line[1], 25, 1e-2);
    // A centre of mass outside the wheels leaves the far wheel unloaded rather than pulling down.
    auto outside = VehicleSimulation::SprungMasses(100, {{0, 0, -1}, {0, 0, -2}});
    EXPECT_NEAR(outside[1], 0, 1e-3);
}

TEST_F(Wheels, SuspensionSettlesAtTheAuthoredRideHeight) {
    Ground();
    struct Case {
        const char* name;
        std::vector<Vector3> points;
    };
    const Case cases[] = {
        {"four corners", {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}}},
        {"tricycle", {{0, 0, 1.5f}, {-1, 0, -0.5f}, {1, 0, -0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wheels.clear();
        Rigidbody* rb = Car(c.points);
        Steps(250);
        // At rest each wheel carries its sprung load at the target compression, so the body is level.
        EXPECT_NEAR(rb->position().y, RideHeight, 2e-3);
        EXPECT_NEAR(Vector3::Angle(rb->transform()->up(), Vector3::Up()), 0, 0.05f);
        EXPECT_LT(rb->velocity().Magnitude(), 1e-3f);
        float total = 0;
        for (WheelCollider* w : wheels) {
            EXPECT_TRUE(w->isGrounded());
            EXPECT_NEAR(w->compression(), Travel * Target, 2e-3);
            WheelHit hit;
            ASSERT_TRUE(w->GetGroundHit(hit));
            EXPECT_EQ(hit.collider->GetName(), "Ground");
            EXPECT_NEAR(hit.force, w->sprungMass() * 9.81f, w->sprungMass() * 9.81f * 0.01f);
            total += w->sprungMass();
            Vector3 pos;
            Quaternion rot;
            w->GetWorldPose(pos, rot);
            EXPECT_NEAR(pos.y, Radius, 2e-3);
        }
        EXPECT_NEAR(total, 1000, 1e-2);
        Object::DestroyImmediate(rb->gameObject());
    }
}

TEST_F(Wheels, MotorDrivesBrakeStopsAndHoldsSteeringTurns) {
    Ground();
    Rigidbody* rb = Car({{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}});
    Steps(100);
    wheels[2]->motorTorque = wheels[3]->motorTorque = 600;
    Steps(150);  // 3 s
    float speed = rb->velocity().z;
    // 1200 N·m at 0.3 m is 4000 N: at most 4 m/s² on 1000 kg (less the wheels' own spin-up).
    EXPECT_GT(speed, 3 * 3.0f * 0.9f);
    EXPECT_LT(speed, 4 * 3.0f);
    // The driven tyre turns a little faster than it rolls: a positive slip short of the curve's peak (0.4).
    float rolling = speed / Radius * 60 / (2 * Mathf::PI);
    EXPECT_GT(wheels[2]->rpm(), rolling * 1.01f);
    EXPECT_LT(wheels[2]->rpm(), rolling * 1.4f);
    EXPECT_NEAR(wheels[0]->rpm(), rolling, rolling * 0.02f);  // free wheels roll (lagging by their spin-up and damping)
    WheelHit driven;
    ASSERT_TRUE(wheels[2]->GetGroundHit(driven));
    EXPECT_GT(driven.forwardSlip, 0.01f);
    EXPECT_LT(driven.forwardSlip, 0.4f);

    wheels[2]->motorTorque = wheels[3]->motorTorque = 0;
    for (WheelCollider* w : wheels) w->brakeTorque = 3000;
    float start = rb->position().z;
    ASSERT_TRUE(rt->StepUntil([&] { return rb->velocity().Magnitude() < 0.01f; }, 500, 0.02));
    float distance = rb->position().z - start;
    // Locked tyres slide at the asymptote grip (0.5 of the load): at least v²/(2 · 0.5 g), and the
    // brakes lock within a few sub-steps.
    EXPECT_GT(distance, speed * speed / (2 * 9.81f) * 0.9f);
    EXPECT_LT(distance, speed * speed / (2 * 0.5f * 9.81f) * 1.1f);
    float held = rb->position().z;
    Steps(100);
    EXPECT_NEAR(rb->position().z, held, 5e-3);

    // Steer right, drive: the heading turns right (positive yaw).
    for (WheelCollider* w : wheels) w->brakeTorque = 0;
    wheels[0]->steerAngle = wheels[1]->steerAngle = 20;
    wheels[2]->motorTorque = wheels[3]->motorTorque = 300;
    Steps(150);
    float yaw = rb->transform()->eulerAngles().y;
    EXPECT_GT(yaw, 10);
    EXPECT_LT(yaw, 180);

    rb->transform()->SetPosition({0, 10, 0});
    Steps(1);
    EXPECT_FALSE(wheels[0]->isGrounded());
    WheelHit none;
    EXPECT_FALSE(wheels[0]->GetGroundHit(none));
}

TEST_F(Wheels, DragSlowsABodyOnWheelsInTheAirAsItSlowsAnyOther) {
    // Held at a set velocity and spin before every step, as the flight model holds an aircraft in the air,
    // a body moves v / (1 + drag × dt) and turns ω / (1 + angular drag × dt) a step, on wheels or not: the
    // wheels' sub-steps must not carry the motion from before the drag.
    struct Case {
        float drag, angularDrag;
    };
    const Case cases[] = {{0, 0}, {0.25f, 0}, {0, 10}, {0.6f, 1}};
    constexpr float Speed = 10, Turn = 15, Dt = 0.02f;  // m/s along z, °/s about y, the fixed step
    constexpr int N = 50;
    for (const Case& c : cases)
        for (bool onWheels : {true, false}) {
            SCOPED_TRACE(std::to_string(c.drag) + " / " + std::to_string(c.angularDrag) + (onWheels ? " on wheels" : ""));
            wheels.clear();
            Rigidbody* rb = onWheels ? Car({{-1, 0, 1.5f}, {1, 0, 1.5f}, {0, 0, -1.5f}}, 100)
                                     : BoxBody("Box", {0, 100, 0}, {2, 0.5f, 4}, 1000);
            rb->useGravity = false;
            rb->drag = c.drag;
            rb->angularDrag = c.angularDrag;
            float z0 = rb->position().z;
            for (int i = 0; i < N; ++i) {
                rb->SetVelocity({0, 0, Speed});
                rb->SetAngularVelocity({0, Turn * Mathf::Deg2Rad, 0});
                Steps(1);
            }
            if (onWheels) {
                EXPECT_FALSE(wheels[0]->isGrounded());
            }
            EXPECT_NEAR(rb->transform()->eulerAngles().y / (N * Dt), Turn / (1 + c.angularDrag * Dt), 0.01f);
            EXPECT_NEAR((rb->position().z - z0) / (N * Dt), Speed / (1 + c.drag * Dt), 1e-3f);
            Object::DestroyImmediate(rb->gameObject());
        }
}

TEST_F(Wheels, WheelRaysSkipTheirBodyAndTriggersButMeetWater) {
    Ground();
    GameObject* sea = Object("Sea", {20, 0.1f, 0});
    sea->SetTag("Water");
    sea->SetLayer(4);
    sea->AddComponent<BoxCollider>()->size = {10, 0.2f, 10};
    BoxCollider* zone = Box("Zone", {0, 0.3f, 0}, {10, 0.6f, 10});
    zone->isTrigger = true;
    Rigidbody* rb = Car({{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}});
    rb->gameObject()->SetLayer(8);
    for (WheelCollider* w : wheels) w->gameObject()->SetLayer(8);
    Physics::IgnoreLayerCollision(8, 4);  // the sea does not collide with the car, yet wheels meet it
    Steps(200);
    EXPECT_NEAR(rb->position().y, RideHeight, 2e-3);  // the trigger zone is not ground
    rb->transform()->SetPosition({20, 0.2f + RideHeight + 0.1f, 0});
    Steps(200);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->GetName(), "Sea");
    EXPECT_NEAR(rb->position().y, 0.2f + RideHeight, 2e-3);
}

}  // namespace
}  // namespace PhysicsTests

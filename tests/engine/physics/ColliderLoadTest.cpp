/*
 * Checks what happens to colliders whose shape cannot be built, such as a zero radius or a mesh
 * without triangles. Each is taken off its object with one error that names the object, the
 * collider type and the reason, while the object and its other components carry on. Colliders from
 * a scene document are checked during loading; those added or edited in code are checked at the
 * next step, so they can be filled in first.
 */
#include <nlohmann/json.hpp>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace PhysicsTests {
namespace {

using ColliderLoading = PhysicsFixture;

TEST_F(ColliderLoading, UnbuildableCollidersAreRemovedAtLoadWithAClearError) {
    // Three colliders are unbuildable: the ball's sphere, the rock's mesh and the cart's own
    // wheel. The rock also has a sound box, and the good wheel hangs on a child of the cart, so
    // removal must not spread to siblings or children.
    auto doc = JsonValue::parse(R"({"objects": [
        {"id": "ball", "name": "Ball", "position": [0, 5, 0], "components": [
            {"type": "Engine.SphereCollider", "fields": {"radius": 0}},
            {"type": "Engine.Rigidbody", "fields": {"mass": 2}}]},
        {"id": "rock", "name": "Rock", "components": [
            {"type": "Engine.MeshCollider", "fields": {"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": []}},
            {"type": "Engine.BoxCollider", "fields": {"size": [2, 2, 2]}}]},
        {"id": "cart", "name": "Cart", "position": [10, 0, 0], "components": [
            {"type": "Engine.Rigidbody"},
            {"type": "Engine.WheelCollider", "fields": {"radius": 0, "suspensionSpring": {"spring": 9000}}}]},
        {"id": "good", "name": "Good Wheel", "parent": "cart", "components": [
            {"type": "Engine.WheelCollider", "fields": {"radius": 0.4, "suspensionDistance": 0.25,
                "suspensionSpring": {"spring": 20000, "damper": 2000, "targetPosition": 0.3},
                "forwardFriction": {"extremumSlip": 0.3, "stiffness": 2}}}]}
    ]})");
    Scene* scene = rt->LoadSceneFromJson(doc, "bad-colliders");
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(Logged("Ball (SphereCollider) cannot be built: its radius is zero; the collider is removed"));
    EXPECT_TRUE(Logged("Rock (MeshCollider) cannot be built: its mesh has no triangles"));
    EXPECT_TRUE(Logged("Cart (WheelCollider) cannot be built: its radius is zero"));
    // Exactly one error per bad collider, so the sound ones log nothing.
    EXPECT_EQ(log->Count(LogLevel::Error), 3u);

    GameObject* ball = GameObject::Find("Ball");
    EXPECT_EQ(ball->GetComponent<SphereCollider>(), nullptr);
    EXPECT_NE(ball->GetComponent<Rigidbody>(), nullptr);
    GameObject* rock = GameObject::Find("Rock");
    EXPECT_EQ(rock->GetComponent<MeshCollider>(), nullptr);
    // The box comes after the removed mesh in the component list and must be neither skipped nor
    // removed with it.
    EXPECT_NE(rock->GetComponent<BoxCollider>(), nullptr);
    GameObject* cart = GameObject::Find("Cart");
    EXPECT_EQ(cart->GetComponent<WheelCollider>(), nullptr);

    auto* wheel = GameObject::Find("Good Wheel")->GetComponent<WheelCollider>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 20000);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.targetPosition, 0.3f);
    EXPECT_FLOAT_EQ(wheel->forwardFriction.extremumSlip, 0.3f);
    EXPECT_FLOAT_EQ(wheel->forwardFriction.asymptoteSlip, 0.8f);  // unwritten members keep their defaults
    EXPECT_FLOAT_EQ(wheel->forwardFriction.stiffness, 2);
    // The document says nothing about sideways friction, so the whole group keeps its defaults.
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.extremumSlip, 0.2f);

    // The rest simulates: the ball falls, the rock stops rays.
    Steps(10);
    // The ball's body lives on without a shape and still falls.
    EXPECT_LT(ball->transform()->position().y, 5);
    // The ray starts where the ball was placed, but the ball has no collider left, so the hit
    // comes from the rock's box, whose top is at y = 1.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Down()));
}

TEST_F(ColliderLoading, CodeBuiltCollidersAreCheckedAtTheNextStep) {
    // The mesh is still empty at this point. That is no error, because the check waits for the
    // step.
    auto* mesh = Object("Late Mesh")->AddComponent<MeshCollider>();
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});  // filled in before the step: fine
    auto* capsule = Object("Thin")->AddComponent<CapsuleCollider>();
    capsule->radius = 0;
    Steps(1);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(Logged("Thin (CapsuleCollider) cannot be built: its radius is zero"));
    // Looked up by name, because the pointer in capsule must not be used once the component has
    // been removed. The same goes for mesh after the last step.
    EXPECT_EQ(GameObject::Find("Thin")->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_TRUE(world().IsRegistered(mesh));
    // A later edit that breaks it removes it too.
    mesh->SetMesh({}, {});
    // The mesh was accepted in the step before, so this shows that an edit makes the collider go
    // through the check again.
    Steps(1);
    EXPECT_EQ(GameObject::Find("Late Mesh")->GetComponent<MeshCollider>(), nullptr);
}

}  // namespace
}  // namespace PhysicsTests

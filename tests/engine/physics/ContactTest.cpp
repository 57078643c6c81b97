/*
 * Records the contact messages that objects receive while bodies touch, overlap and part, and
 * counts them by event and by the names involved. ContactLog components keep the messages: a
 * collision line names the receiver's own collider and then the other one, a trigger line only the
 * other. The tests first bring bodies together by stepping, then separate, disable or destroy
 * them, since only some of these produce an exit message. The last two tests cover ignored layer
 * pairs and the combining of surface materials.
 */
#include "tests/engine/physics/PhysicsFixture.h"

#include "engine/core/ProjectSettings.h"

using namespace Engine;

namespace PhysicsTests {
namespace {

using Contacts = PhysicsFixture;

TEST_F(Contacts, CollisionEnterOncePerColliderPairOnTheBodysObject) {
    BoxCollider* ground = Ground();
    auto* groundLog = ground->gameObject()->AddComponent<ContactLog>();
    // The parts are unit boxes, so they start 0.3 m above the floor and land at about 2.4 m/s,
    // enough for the impact speed checked below.
    GameObject* crate = Object("Crate", {0, 0.8f, 0});
    auto* rb = crate->AddComponent<Rigidbody>();
    auto* crateLog = crate->AddComponent<ContactLog>();
    crateLog->SetEnabled(false);  // disabled behaviours still hear contacts
    for (float x : {-1.0f, 1.0f}) {
        GameObject* part = Object(x < 0 ? "Left" : "Right", {x, 0, 0}, crate);
        part->AddComponent<BoxCollider>();
    }
    // Child 0 is "Left", the first one made by the loop.
    auto* partLog = crate->transform()->GetChild(0)->gameObject()->AddComponent<ContactLog>();

    // Stops at the first contact, so the ten steps that follow are nearly all stays; the count
    // below allows for one fewer.
    ASSERT_TRUE(rt->StepUntil([&] { return !crateLog->lines.empty(); }, 100, 0.02));
    Steps(10);
    EXPECT_EQ(crateLog->Count("CollisionEnter:Left->Ground"), 1);
    EXPECT_EQ(crateLog->Count("CollisionEnter:Right->Ground"), 1);
    EXPECT_EQ(groundLog->Count("CollisionEnter:Ground->Left"), 1);
    EXPECT_EQ(groundLog->Count("CollisionEnter:Ground->Right"), 1);
    EXPECT_GE(crateLog->Count("CollisionStay:Left->Ground"), 9);
    EXPECT_TRUE(partLog->lines.empty());  // child colliders report through the body

    // The first report: the ground's view of the impact, taken before the step resolved it.
    const Collision& first = crateLog->collisions.front();
    // Either part may be reported first, so only the ground's side of the pair is checked.
    EXPECT_EQ(first.collider(), ground);
    // The ground has no body, and the report says so with null.
    EXPECT_EQ(first.rigidbody(), nullptr);
    EXPECT_GT(first.relativeVelocity.y, 1.0f);  // ground (still) minus crate (falling)
    ASSERT_GT(first.contactCount(), 0);
    // The normal points from the other collider towards the receiver: up for the crate here, down
    // for the ground below.
    EXPECT_NEAR(first.GetContact(0).normal.y, 1, 1e-3);
    EXPECT_EQ(first.GetContact(0).otherCollider.Get(), ground);
    EXPECT_GT(first.impulse.y, 0);
    const Collision& seenByGround = groundLog->collisions.front();
    EXPECT_EQ(seenByGround.rigidbody(), rb);
    // The ground touched a child part, but the report gives the transform of the object that holds
    // the body.
    EXPECT_EQ(seenByGround.transform(), crate->transform());
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1, 1e-3);

    // Well clear of the floor, and with zero velocity the crate falls only about a centimetre in
    // the two steps, so both pairs end and stay ended.
    rb->transform()->SetPosition({0, 6, 0});
    rb->SetVelocity({});
    Steps(2);
    EXPECT_EQ(crateLog->Count("CollisionExit:Left->Ground"), 1);
    EXPECT_EQ(crateLog->Count("CollisionExit:Right->Ground"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit:Ground->Right"), 1);
}

TEST_F(Contacts, TriggerEnterStayExitOnBothSides) {
    BoxCollider* zone = Box("Zone", {0, 5, 0}, {4, 1, 4});
    zone->isTrigger = true;
    auto* zoneLog = zone->gameObject()->AddComponent<ContactLog>();
    Rigidbody* ball = BoxBody("Ball", {0, 7, 0}, {0.5f, 0.5f, 0.5f});
    ball->useGravity = false;
    ball->SetVelocity({0, -5, 0});  // 0.1 m per step
    auto* ballLog = ball->gameObject()->AddComponent<ContactLog>();
    // 60 steps take the ball from y = 7 down to 1. It enters the zone near y = 5.75, at about step
    // 13, and leaves it near 4.25, at about step 28.
    Steps(60);
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Ball"), 1);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Ball"), 1);
    // Overlapping while the ball's centre is within 0.75 m of the zone's: 1.5 m at 0.1 m a step.
    int stays = zoneLog->Count("TriggerStay:Ball");
    EXPECT_GE(stays, 13);
    EXPECT_LE(stays, 16);
    EXPECT_EQ(ballLog->Count("TriggerEnter:Zone"), 1);
    // Both sides hear of the same steps, so the counts must match exactly even though the number
    // itself may vary a little.
    EXPECT_EQ(ballLog->Count("TriggerStay:Zone"), stays);
    EXPECT_EQ(ballLog->Count("TriggerExit:Zone"), 1);
    EXPECT_NEAR(ball->velocity().y, -5, 1e-4);  // triggers do not push
}

TEST_F(Contacts, TriggerChildOfABodyReportsToItsObjectAndTheBodysObject) {
    Ground();
    BoxCollider* crate = Box("Crate", {0, 0.5f, 5}, {1, 1, 1});
    auto* crateLog = crate->gameObject()->AddComponent<ContactLog>();
    GameObject* truck = Object("Truck", {0, 1, 0});
    auto* rb = truck->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* truckLog = truck->AddComponent<ContactLog>();
    GameObject* sensor = Object("Sensor", {0, 0, 1}, truck);
    auto* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->isTrigger = true;
    auto* sensorLog = sensor->AddComponent<ContactLog>();
    // 4 m of travel bring the sensor from z = 1 to 5, right onto the crate. Its front reaches the
    // crate after about 3 m, and it is still inside at the end, so no exit is due yet.
    for (int i = 0; i < 40; ++i) {
        rb->MovePosition(rb->position() + Vector3{0, 0, 0.1f});
        Steps(1);
    }
    EXPECT_EQ(sensorLog->Count("TriggerEnter:Crate"), 1);
    EXPECT_EQ(truckLog->Count("TriggerEnter:Crate"), 1);
    // The crate is told of the sensor that touched it, not of the truck that carries it.
    EXPECT_EQ(crateLog->Count("TriggerEnter:Sensor"), 1);
    EXPECT_EQ(sensorLog->Count("TriggerExit:Crate"), 0);
    // Disabling the trigger ends it without an exit.
    sensorBox->SetEnabled(false);
    Steps(3);
    EXPECT_EQ(sensorLog->Count("TriggerExit:Crate"), 0);
    EXPECT_EQ(crateLog->Count("TriggerExit:Sensor"), 0);
    // Counted only after the trigger has been off for three steps; two more must then add nothing.
    int staysBefore = crateLog->Count("TriggerStay:Sensor");
    Steps(2);
    EXPECT_EQ(crateLog->Count("TriggerStay:Sensor"), staysBefore);
}

TEST_F(Contacts, DestroyedOrCopiedBodiesLeaveNoStalePairs) {
    BoxCollider* ground = Ground();
    auto* groundLog = ground->gameObject()->AddComponent<ContactLog>();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    crate->AddComponent<Rigidbody>();
    Object("Part", {0, 0, 0}, crate)->AddComponent<BoxCollider>();
    Steps(5);
    ASSERT_EQ(groundLog->Count("CollisionEnter:Ground->Part"), 1);
    // A copy lands beside it and reports its own pair; destroying the original ends its pair silently.
    GameObject* copy = rt->Instantiate(crate, Vector3{3, 0.5f, 0}, Quaternion::Identity());
    Steps(2);
    // The copy's child is called "Part" too, so its own enter brings the total to 2.
    EXPECT_EQ(groundLog->Count("CollisionEnter:Ground->Part"), 2);
    Object::Destroy(crate);
    Steps(3);
    EXPECT_EQ(groundLog->Count("CollisionExit:Ground->Part"), 0);
    // The copy still rests on the ground, so the removal of the original did not disturb it.
    EXPECT_NEAR(copy->transform()->position().y, 0.5f, 0.02f);
    Object::DestroyImmediate(copy);
    Steps(2);
    EXPECT_EQ(groundLog->Count("CollisionExit:Ground->Part"), 0);
    // From y = 5 a ray of 4.8 m ends at 0.2: below the top of the destroyed copy at 1, but above
    // the floor at 0. A hit could only come from a shape left behind.
    EXPECT_FALSE(Physics::Raycast({3, 5, 0}, Vector3::Down(), 4.8f));
}

TEST_F(Contacts, IgnoringALayerPairLetsTouchingBodiesPassFromTheNextStep) {
    Ground();
    Rigidbody* crate = BoxBody("Crate", {0, 0.5f, 0});
    // Puts the crate on a layer of its own, apart from the ground on layer 0.
    crate->gameObject()->SetLayer(8);
    Steps(30);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f);
    Physics::IgnoreLayerCollision(8, 0);
    // Written as (8, 0) and read as (0, 8): the order of the layers does not matter, and the
    // project settings show the same change.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 8));
    EXPECT_FALSE(rt->project().LayersCollide(8, 0));
    // In 0.6 s the crate drops about 1.8 m, to roughly y = −1.3. It was resting before, so the
    // change must also reach bodies that no longer move.
    Steps(30);
    EXPECT_LT(crate->position().y, -1.0f);
    Physics::IgnoreLayerCollision(8, 0, false);
    EXPECT_TRUE(rt->project().LayersCollide(0, 8));
}

TEST_F(Contacts, MaterialsCombineFrictionAndBounce) {
    Ground();
    auto ice = std::make_unique<PhysicMaterial>();
    ice->dynamicFriction = 0;
    // With Minimum the ice's zero wins over the ground's friction; Maximum below does the same for
    // the rubber's 0.9.
    ice->frictionCombine = PhysicMaterialCombine::Minimum;
    auto rubber = std::make_unique<PhysicMaterial>();
    rubber->bounciness = 0.9f;
    rubber->bounceCombine = PhysicMaterialCombine::Maximum;

    Rigidbody* sliding = BoxBody("Sliding", {0, 0.5f, 0});
    Rigidbody* gripping = BoxBody("Gripping", {5, 0.5f, 0});
    sliding->GetComponent<Collider>()->sharedMaterial = ice.get();
    // Lets both boxes settle before they are pushed, so that they slide with steady contact.
    Steps(5);
    sliding->SetVelocity({0, 0, 5});
    gripping->SetVelocity({0, 0, 5});
    Steps(50);
    EXPECT_NEAR(sliding->velocity().z, 5, 0.05f);
    // Losing 4.9 m/s within 1 s takes a friction coefficient of about 0.5 or more, which the
    // default materials have to supply.
    EXPECT_LT(gripping->velocity().z, 0.1f);

    GameObject* ball = Object("Ball", {-5, 3, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->sharedMaterial = rubber.get();
    auto* ballBody = ball->AddComponent<Rigidbody>();
    // Waits for the bounce: the velocity turns upward only after the ball has hit the ground.
    ASSERT_TRUE(rt->StepUntil([&] { return ballBody->velocity().y > 0.5f; }, 200, 0.02));
    Steps(1);
    // A drop of 2.5 m lands at about 7 m/s, and a bounciness of 0.9 returns about 6.3. The bound
    // of 0.64 · 7 ≈ 4.5 leaves room for losses and for the extra step.
    EXPECT_GT(ballBody->velocity().y, 0.8f * std::sqrt(2 * 9.81f * 2.5f) * 0.8f);

    // Writing through material() changes this collider only.
    PhysicMaterial* own = sphere->material();
    own->bounciness = 0;
    EXPECT_EQ(rubber->bounciness, 0.9f);
    // Once material() has been called, the collider uses its own material instead of the shared
    // one.
    EXPECT_EQ(sphere->EffectiveMaterial(), own);
}

}  // namespace
}  // namespace PhysicsTests

/*
 * Checks ray casts, sphere casts, overlaps, closest points and bounds against geometry worked out
 * by hand. Each test places a few named shapes, runs queries and compares the collider found, the
 * distance, the point or the normal. Several tests query before any step has run, so they also
 * depend on new colliders being visible to queries at once.
 */
#include <algorithm>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace PhysicsTests {
namespace {

using Queries = PhysicsFixture;

TEST_F(Queries, RayFromInsideAColliderSkipsItAndHitsWhatIsBehind) {
    BoxCollider* near = Box("Near", {0, 0, 0}, {2, 2, 2});
    BoxCollider* far = Box("Far", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Forward(), hit));
    EXPECT_EQ(hit.collider.Get(), far);
    // Far is centred at z = 10 and is 2 deep, so its front face lies at z = 9 and its normal
    // points back at the ray.
    EXPECT_NEAR(hit.distance, 9, 1e-3);
    EXPECT_NEAR(hit.point.z, 9, 1e-3);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3);

    // From outside the near box is hit first; cast-all is nearest first.
    auto all = Physics::RaycastAll({0, 0, -5}, Vector3::Forward());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.Get(), near);
    EXPECT_EQ(all[1].collider.Get(), far);
    // From z = -5 to the front face of Near at z = -1.
    EXPECT_NEAR(all[0].distance, 4, 1e-3);

    // The same for a child of a compound body: only the child that holds the origin is skipped.
    GameObject* plane = Object("Plane", {0, 0, 30});
    // The body on the parent makes the two child boxes below parts of one compound body. No step
    // runs in this test, so nothing moves.
    plane->AddComponent<Rigidbody>()->useGravity = false;
    GameObject* front = Object("Front", {0, 0, 0}, plane);
    front->AddComponent<BoxCollider>()->size = {2, 2, 2};
    GameObject* back = Object("Back", {0, 0, 4}, plane);
    auto* backBox = back->AddComponent<BoxCollider>();
    backBox->size = {2, 2, 2};
    // In world space Front spans z = 29 to 31 and holds the origin, while the front face of Back
    // is at 34 - 1 = 33, a distance of 3.
    ASSERT_TRUE(Physics::Raycast({0, 0, 30}, Vector3::Forward(), hit));
    EXPECT_EQ(hit.collider.Get(), backBox);
    // The hit names the child's collider, but its rigidbody and transform are those of the parent
    // that carries the body.
    EXPECT_EQ(hit.rigidbody(), plane->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), plane->transform());
    EXPECT_NEAR(hit.distance, 3, 1e-3);
}

TEST_F(Queries, MasksLayersAndTriggers) {
    // Three slabs stand in a row on the ray at z = 5, 10 and 15. The mask and the trigger setting
    // of a case decide which is the first that counts.
    BoxCollider* ignored = Box("OnIgnoreRaycast", {0, 0, 5}, {2, 2, 1});
    ignored->gameObject()->SetLayer(2);
    BoxCollider* trigger = Box("Zone", {0, 0, 10}, {2, 2, 1});
    trigger->isTrigger = true;
    trigger->gameObject()->SetLayer(9);
    BoxCollider* wall = Box("Wall", {0, 0, 15}, {2, 2, 1});
    RaycastHit hit;
    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        bool globalHitsTriggers;
        // Null means that the ray must hit nothing.
        Collider* expected;
    };
    // AllLayers reaches the slab on layer 2, which DefaultRaycastLayers leaves out. An explicit
    // Ignore or Collide overrides the global switch, which matters under UseGlobal alone. Masking
    // out bit 9 removes Zone even though triggers are asked for, and no object here is on layer 3.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, true, trigger},  // triggers by default
        {Physics::AllLayers, QueryTriggerInteraction::UseGlobal, true, ignored},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore, true, wall},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false, wall},
        {Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, false, trigger},
        {~(1 << 9) & Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide, true, wall},
        {1 << 3, QueryTriggerInteraction::Collide, true, nullptr},
    };
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
        bool found = Physics::Raycast({0, 0, 0}, Vector3::Forward(), hit, 100, c.mask, c.triggers);
        EXPECT_EQ(found, c.expected != nullptr) << c.mask;
        // All cases share one hit, so it is read only after a cast that found something.
        if (found) {
            EXPECT_EQ(hit.collider.Get(), c.expected) << hit.collider->ToString();
        }
    }
    // Leaves the global switch on, whatever the last case in the table set.
    Physics::SetQueriesHitTriggers(true);
    EXPECT_EQ(trigger->ToString(), "Zone (BoxCollider)");
    // A zero direction or a short ray hits nothing.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::Zero(), hit));
    // The front face of Wall is at z = 14.5: a ray of 14 stops short of it and one of 14.6 reaches
    // it. Ignoring triggers keeps Zone, which is nearer, out of both casts.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::Forward(), hit, 14, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Forward(), 14.6f, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
}

TEST_F(Queries, ObjectsMovedOrAddedBetweenStepsAreSeen) {
    BoxCollider* box = Box("Box", {0, 0, 5}, {1, 1, 1});
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::Forward()));
    rt->Step(0.02);
    // The box now spans y = 4.5 to 5.5, so after the step a ray along y = 0 has to pass under it.
    box->transform()->SetPosition({0, 5, 5});
    rt->Step(0.02);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::Forward()));
    // Unlike the move above, switching the object off and on is followed by no step: the query
    // itself must see the change.
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::Forward()));
    box->gameObject()->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::Forward()));
}

TEST_F(Queries, SphereCastAndOverlapSphere) {
    BoxCollider* wall = Box("Wall", {0, 0, 10}, {8, 4, 1});
    BoxCollider* post = Box("Post", {3, 0, 0}, {1, 1, 1});
    BoxCollider* zone = Box("Zone", {-3, 0, 0}, {1, 1, 1});
    zone->isTrigger = true;
    RaycastHit hit;
    // The sphere starts overlapping the post, which is therefore not reported.
    ASSERT_TRUE(Physics::SphereCast({2.2f, 0, 0}, 0.5f, Vector3::Forward(), hit));
    // Post begins at x = 2.5 and the sphere reaches from 1.7 to 2.7, hence the overlap at the
    // start. Wall spans x = -4 to 4, so it lies in the sphere's path.
    EXPECT_EQ(hit.collider.Get(), wall);
    // The distance is how far the centre travels: it stops one radius before the face at z = 9.5.
    EXPECT_NEAR(hit.distance, 9.5f - 0.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-2);

    // Post and Zone both come within 2.5 of the origin, so a radius of 3.1 touches them and the
    // radius of 2 below touches neither. Triggers count unless the call says otherwise.
    auto found = Physics::OverlapSphere({0, 0, 0}, 3.1f);
    // Both lists are sorted by pointer, so the order in which the overlap returns its colliders
    // does not matter.
    std::sort(found.begin(), found.end());
    std::vector<Collider*> expected{post, zone};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 3.1f, Physics::AllLayers, QueryTriggerInteraction::Ignore),
              std::vector<Collider*>{post});
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 2.0f).empty());
}

TEST_F(Queries, ClosestPointAndBoundsOfEachShape) {
    GameObject* boxObject = Object("Box", {10, 0, 0});
    boxObject->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    auto* box = boxObject->AddComponent<BoxCollider>();
    box->size = {4, 2, 2};  // 4 m along local x, which now points along −z
    auto* sphere = Object("Sphere", {0, 10, 0})->AddComponent<SphereCollider>();
    sphere->radius = 1;
    // The largest scale factor sets the radius in every direction: it is 2 along y as well, where
    // the scale is 1.
    sphere->transform()->SetLocalScale({2, 1, 1});
    auto* capsule = Object("Capsule", {0, 0, 10})->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    // The height includes both caps: the top is 1.5 above the centre, and the straight part ends
    // at 1.5 - 0.5 = 1.
    capsule->height = 3;
    struct Case {
        Collider* collider;
        Vector3 query, expected;
    };
    const Case cases[] = {
        {box, {10, 0, 0.5f}, {10, 0, 0.5f}},    // inside: the point itself
        {box, {10, 0, 5}, {10, 0, 2}},          // beyond the long side
        {box, {13, 3, 0}, {11, 1, 0}},          // past a corner edge
        {sphere, {0, 10, 1.5f}, {0, 10, 1.5f}}, // radius scaled by 2
        {sphere, {0, 14, 0}, {0, 12, 0}},
        {capsule, {0, 3, 10}, {0, 1.5f, 10}},   // top cap
        {capsule, {2, 0.2f, 10}, {0.5f, 0.2f, 10}},
    };
    for (const Case& c : cases) {
        Vector3 p = c.collider->ClosestPoint(c.query);
        EXPECT_NEAR(Vector3::Distance(p, c.expected), 0, 1e-4) << c.collider->ToString() << " " << p;
    }
    Bounds b = box->bounds();
    // Bounds follow the world axes. The quarter turn puts the 4 m side along z, so the half sizes
    // are 1 in x and 2 in z.
    EXPECT_NEAR(b.extents.x, 1, 1e-5);
    EXPECT_NEAR(b.extents.z, 2, 1e-5);
    EXPECT_NEAR(sphere->bounds().extents.y, 2, 1e-5);
    EXPECT_NEAR(capsule->bounds().extents.y, 1.5f, 1e-5);
    EXPECT_NEAR(capsule->bounds().extents.x, 0.5f, 1e-5);
}

TEST_F(Queries, MeshAndTerrainColliders) {
    // A ramp of two triangles rising 5 m over 10 m of z, and a terrain with one raised corner.
    auto* ramp = Object("Ramp", {0, 0, 0})->AddComponent<MeshCollider>();
    ramp->SetMesh({{-2, 0, 0}, {2, 0, 0}, {2, 5, 10}, {-2, 5, 10}}, {0, 2, 1, 0, 3, 2});
    auto* terrain = Object("Terrain", {100, 0, 0})->AddComponent<TerrainCollider>();
    terrain->size = {20, 10, 20};
    // Nine samples form a 3 × 3 grid with cells of 10 m, and a sample of 1 stands for the full
    // size.y of 10 m.
    terrain->SetHeights(3, {0, 0, 0, 0, 0, 0, 0, 0, 1});  // corner x = z = 20 at 10 m
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 4}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider.Get(), ramp);
    // The ramp follows y = z / 2, so z = 4 gives 2.
    EXPECT_NEAR(hit.point.y, 2, 1e-3);
    EXPECT_GE(hit.triangleIndex, 0);
    // A rise of 1 over a run of 2 gives a normal with y = 2/√5 ≈ 0.894. The absolute value accepts
    // either side of the triangle.
    EXPECT_NEAR(std::fabs(hit.normal.y), 2 / std::sqrt(5.0f), 1e-3);
    // A mesh that is not convex has no inside: a point 1 m under the ramp is not contained.
    EXPECT_FALSE(ramp->ContainsPoint({0, 1, 4}));

    ASSERT_TRUE(Physics::Raycast({105, 50, 5}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider.Get(), terrain);
    EXPECT_NEAR(hit.point.y, 0, 1e-3);
    ASSERT_TRUE(Physics::Raycast({119.9f, 50, 19.9f}, Vector3::Down(), hit));
    // The point lies 0.99 of the way across the last cell on both axes. One diagonal gives
    // min(0.99, 0.99) × 10 = 9.9, the other (0.99 + 0.99 - 1) × 10 = 9.8.
    EXPECT_NEAR(hit.point.y, 9.85f, 0.07f);  // 9.8 or 9.9 by the cell's diagonal
    EXPECT_NEAR(terrain->bounds().max().y, 10, 1e-4);

    // A convex mesh body: closest point through the hull, inside gives the point.
    auto* hull = Object("Hull", {0, 0, 50})->AddComponent<MeshCollider>();
    hull->convex = true;
    // The hull is a cube from -1 to 1, so its top face is at y = 1.
    hull->SetMesh({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                  {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1, 3, 2, 6, 3, 6, 7, 0, 3, 7, 0, 7, 4, 1, 5, 6, 1, 6, 2});
    rt->Step(0.02);
    EXPECT_NEAR(Vector3::Distance(hull->ClosestPoint({0, 0, 50.5f}), {0, 0, 50.5f}), 0, 1e-4);
    EXPECT_NEAR(hull->ClosestPoint({0, 5, 50}).y, 1, 0.02f);
}

}  // namespace
}  // namespace PhysicsTests

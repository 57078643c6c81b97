#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace PhysicsTests {
namespace {

// Keeps every controller hit of the object.
class HitLog : public Component {
public:
    std::vector<ControllerHit> hits;
    void OnControllerColliderHit(const ControllerHit& hit) override { hits.push_back(hit); }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& h : hits) n += h.collider() != nullptr && h.collider()->GetName() == name;
        return n;
    }
};

class Controller : public PhysicsFixture {
public:
    void SetUp() override {
        Ground();
        GameObject* go = Object("Pilot", {0, 1.2f, 0});
        cc = go->AddComponent<CharacterController>();
        hits = go->AddComponent<HitLog>();
        rt->Step(0.02);
    }
    CharacterController* cc = nullptr;
    HitLog* hits = nullptr;
};

TEST_F(Controller, FallsOntoTheGroundAndIsGrounded) {
    int flags = cc->Move({0, -1, 0});
    EXPECT_TRUE(flags & CollisionBelow);
    EXPECT_TRUE(cc->isGrounded());
    // The capsule's bottom rests a skin width above the floor.
    EXPECT_NEAR(cc->transform()->position().y, 1 + cc->skinWidth, 0.01f);
    EXPECT_EQ(hits->Count("Ground"), 1);
    EXPECT_NEAR(hits->hits[0].normal.y, 1, 1e-3);
    EXPECT_EQ(hits->hits[0].controller(), cc);
    // Velocity is what actually happened over the frame time (outside a frame step: zero time).
    Vector3 before = cc->transform()->position();
    rt->Step(0.02);
    cc->Move({0.1f, -0.05f, 0});
    EXPECT_NEAR(cc->transform()->position().x, before.x + 0.1f, 1e-4);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(Controller, SlidesAlongWallsAndReportsEachColliderOnce) {
    cc->Move({0, -1, 0});
    Box("Wall", {0, 1, 3}, {20, 2, 1});  // its face at z = 2.5
    hits->hits.clear();
    int flags = cc->Move({1, -0.1f, 4});  // into the wall at an angle
    EXPECT_TRUE(flags & CollisionSides);
    Vector3 p = cc->transform()->position();
    EXPECT_NEAR(p.z, 2.5f - cc->radius - cc->skinWidth, 0.02f);
    EXPECT_GT(p.x, 0.2f);  // slid sideways along it
    EXPECT_EQ(hits->Count("Wall"), 1);
    EXPECT_EQ(hits->Count("Ground"), 1);
}

TEST_F(Controller, LongMovesDoNotPassThroughThinWalls) {
    cc->Move({0, -1, 0});
    Box("Sheet", {0, 1, 150}, {4, 4, 0.05f});
    cc->Move({0, 0, 310});
    EXPECT_LT(cc->transform()->position().z, 150 - cc->radius);
    EXPECT_EQ(hits->Count("Sheet"), 1);
}

TEST_F(Controller, ClimbsStepsBelowTheStepOffsetOnly) {
    cc->Move({0, -1, 0});
    Box("Kerb", {0, 0.1f, 3}, {4, 0.2f, 3});    // 0.2 m high from z = 1.5 to 4.5: climbed
    Box("Ledge", {0, 0.3f, 6}, {4, 0.6f, 1});   // 0.6 m high: blocks
    for (int i = 0; i < 30; ++i) {
        rt->Step(0.02);
        cc->Move({0, -0.1f, 0.1f});
    }
    EXPECT_NEAR(cc->transform()->position().y, 1.2f + cc->skinWidth, 0.02f);  // standing on the kerb
    for (int i = 0; i < 40; ++i) {
        rt->Step(0.02);
        cc->Move({0, -0.1f, 0.2f});
    }
    EXPECT_LT(cc->transform()->position().z, 5.5f - cc->radius + 0.01f);
    EXPECT_NEAR(cc->transform()->position().y, 1 + cc->skinWidth, 0.02f);
}

TEST_F(Controller, DisabledControllerNeitherMovesNorBlocks) {
    cc->Move({0, -1, 0});
    Vector3 p = cc->transform()->position();
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({5, 0, 0}), CollisionNone);
    EXPECT_EQ(cc->transform()->position(), p);
    EXPECT_FALSE(Physics::Raycast(p + Vector3{0, 0, -5}, Vector3::Forward(), 10));
    cc->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(p + Vector3{0, 0, -5}, Vector3::Forward(), 10));
}

TEST_F(Controller, ATransformWriteTeleportsAndSticks) {
    cc->Move({0, -1, 0});
    cc->transform()->SetPosition({40, 1.1f, -30});
    rt->Step(0.02);
    cc->Move({0.1f, -0.2f, 0});
    EXPECT_NEAR(cc->transform()->position().x, 40.1f, 1e-3f);
    EXPECT_NEAR(cc->transform()->position().z, -30, 1e-3f);
    // The capsule stands where it was put: queries meet it there, not at the old place.
    EXPECT_TRUE(Physics::Raycast({40.1f, 1.5f, -35}, Vector3::Forward(), 10));
    EXPECT_FALSE(Physics::Raycast({0, 1.5f, -5}, Vector3::Forward(), 10));
}

TEST_F(Controller, WalksThroughTriggersAndBlocksBodies) {
    cc->Move({0, -1, 0});
    BoxCollider* zone = Box("Zone", {0, 1, 3}, {4, 2, 1});
    zone->isTrigger = true;
    auto* zoneLog = zone->gameObject()->AddComponent<ContactLog>();
    auto* pilotLog = cc->gameObject()->AddComponent<ContactLog>();
    for (int i = 0; i < 25; ++i) {
        cc->Move({0, -0.05f, 0.2f});
        rt->Step(0.02);
    }
    EXPECT_NEAR(cc->transform()->position().z, 5, 1e-3);  // walked through
    EXPECT_EQ(zoneLog->Count("TriggerEnter:Pilot"), 1);
    EXPECT_EQ(pilotLog->Count("TriggerEnter:Zone"), 1);
    EXPECT_EQ(pilotLog->Count("TriggerExit:Zone"), 1);

    // A crate sliding into the standing pilot stops at the capsule.
    Rigidbody* crate = BoxBody("Crate", cc->transform()->position() + Vector3{-4, -0.5f, 0});
    crate->SetVelocity({3, 0, 0});
    Steps(100);
    EXPECT_LT(crate->position().x, cc->transform()->position().x - cc->radius - 0.45f);
}

}  // namespace
}  // namespace PhysicsTests

/*
 * Runs follower, firework and trail components in a headless engine runtime, one fixed frame at a
 * time, and compares positions, active flags and object lifetimes with worked values. The fixtures
 * share the runtime `rt`, and where warnings matter the tests read its running count. Objects are
 * placed and their fields filled in before the first step, because the components act while frames
 * run. Follower cases build objects by hand, fireworks mostly come from a JSON scene, and trail
 * cases hang children below one root. Lifetimes are watched through an `Engine::Ref`, which turns
 * false once its object is destroyed.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TrailRenderer.h"
#include "game/player/DestroyOnTrailsDestroyed.h"
#include "game/player/FireworkProp.h"
#include "game/player/Follower.h"
#include "game/player/Rocket3.h"
#include "tests/support/HeadlessRuntime.h"

using Engine::Vector3;

namespace {

// A power of two, so the frame length is exact in binary and sums of frames do not drift: 64
// frames are exactly one second.
constexpr double Frame = 1.0 / 64.0;

// Compares axis by axis with an absolute tolerance of 1e-4, so a failure names the axis, and
// `what` tells which table row it came from.
void ExpectNear(const Vector3& got, const Vector3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

struct FollowerTest : TestSupport::HeadlessRuntime {
    Engine::GameObject* At(const std::string& name, const Vector3& position) {
        Engine::GameObject* go = rt->CreateGameObject(name);
        go->transform()->SetPosition(position);
        return go;
    }
    // The position is set before the component is added, so the follower's start is already
    // `from`. The default (1, 2, 3) shares no coordinate with the target (10, 20, 30), which lets
    // a mixed-up or wrongly locked axis show in the result.
    Foundation::Follower* Follow(Engine::GameObject* target, const Vector3& from = {1, 2, 3}) {
        auto* follower = At("Storm", from)->AddComponent<Foundation::Follower>();
        follower->target = target;
        return follower;
    }
    // The centre is the object's position. Size or radius is left to the caller, which must set it
    // before the first step if the extent matters.
    template <typename C>
    C* Collider(const Vector3& centre) {
        return At("Island", centre)->AddComponent<C>();
    }
};

// A locked axis keeps the follower's start and a free one takes the target's value: with only y
// locked, start (1, 2, 3) and target (10, 20, 30) give (10, 2, 30).
TEST_F(FollowerTest, LockedAxesKeepTheFirstFramesPositionAndTheOthersFollow) {
    Engine::GameObject* target = At("Camera", {10, 20, 30});
    struct Case {
        bool x, y, z;
        Vector3 expected;
    };
    const Case cases[] = {
        {false, false, false, {10, 20, 30}},
        {false, true, false, {10, 2, 30}},
        {true, false, true, {1, 20, 3}},
        {true, true, true, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Foundation::Follower* follower = Follow(target);
        follower->lockX = c.x;
        follower->lockY = c.y;
        follower->lockZ = c.z;
        rt->Step(Frame);
        ExpectNear(follower->transform()->position(), c.expected, "locks " + std::to_string(c.x) + std::to_string(c.y) + std::to_string(c.z));
        // Every row makes its own follower; removing it keeps finished ones from running on
        // through later rows.
        rt->Destroy(follower->gameObject());
    }
}

TEST_F(FollowerTest, WritingInitPosMovesTheObjectAlongItsLockedAxes) {
    Engine::GameObject* target = At("Camera", {10, 20, 30});
    Foundation::Follower* sea = Follow(target, {0, 0, 0});
    sea->lockY = true;
    rt->Step(Frame);
    // Written after the first step, once the follower has already run with its own start of y = 0.
    // The next frame must take y = 154 from here and not the target's 90, while x and z still
    // follow to -40 and 7.
    sea->initPos = {0, 154, 0};
    target->transform()->SetPosition({-40, 90, 7});
    rt->Step(Frame);
    ExpectNear(sea->transform()->position(), {-40, 154, 7}, "flooded");
}

TEST_F(FollowerTest, ATargetFoundByTagIsKept) {
    Engine::GameObject* camera = At("Camera", {5, 6, 7});
    camera->SetTag("MainCamera");
    auto* follower = At("Storm", {0, 0, 0})->AddComponent<Foundation::Follower>();
    follower->tag = "MainCamera";
    rt->Step(Frame);
    EXPECT_EQ(follower->target.Get(), camera);
    // With the tag taken away a new lookup would find nothing, so reaching (8, 9, 10) is possible
    // only through the target stored in the first frame.
    camera->SetTag("Untagged");
    camera->transform()->SetPosition({8, 9, 10});
    rt->Step(Frame);
    ExpectNear(follower->transform()->position(), {8, 9, 10}, "the stored target");
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(FollowerTest, WithoutATargetItNeverMovesAndSaysSoOnce) {
    struct Case {
        const char* tag;
    };
    for (const Case& c : {Case{""}, Case{"Finish"}}) {
        // Warnings add up over the whole test, so each pass counts from its own baseline. The
        // first follower is not destroyed and runs through the second pass too; a repeated warning
        // from it would make that difference 2.
        const size_t before = Warnings();
        auto* follower = At("Storm", {1, 2, 3})->AddComponent<Foundation::Follower>();
        follower->tag = c.tag;
        rt->StepFrames(5, Frame);
        ExpectNear(follower->transform()->position(), {1, 2, 3}, std::string("tag '") + c.tag + "'");
        EXPECT_EQ(Warnings() - before, 1u) << c.tag;
    }
}

TEST_F(FollowerTest, OffTheSurfaceItTakesTheNearestPointOfTheCollidersVolumes) {
    // A sphere's volume is round where its box is square: (3, 4, 0) is nearest (0.6, 0.8, 0) on it, not (1, 1, 0).
    auto* sphere = Collider<Engine::SphereCollider>({0, 0, 0});
    sphere->radius = 1;
    auto* box = Collider<Engine::BoxCollider>({10, 0, 0});
    // Centred on x = 10, this box spans 9 to 11 in x and -1 to 1 in y and z.
    box->size = {2, 2, 2};
    struct Case {
        Vector3 target, expected;
        const char* what;
    };
    // Distances decide the winner. From (8, 5, 0) the box point (9, 1, 0) is about 4.1 away and
    // the sphere's surface about 8.4. From (5, 0, 0) both (1, 0, 0) and (9, 0, 0) are exactly 4
    // away, so the order of the list settles it.
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}, "the sphere's surface is nearer than the box"},
        {{8, 5, 0}, {9, 1, 0}, "the box is nearer"},
        {{5, 0, 0}, {1, 0, 0}, "at equal distances the first collider wins"},
        {{10.5f, 0, 0}, {10.5f, 0, 0}, "inside the box it stays where the target is"},
    };
    for (const Case& c : cases) {
        Engine::GameObject* target = At("Boat", c.target);
        Foundation::Follower* follower = Follow(target);
        // The sphere must stay first: the tie row expects the earlier entry to win.
        follower->targetColliders = {Engine::Ref<Engine::Collider>(sphere), Engine::Ref<Engine::Collider>(box)};
        rt->Step(Frame);
        ExpectNear(follower->transform()->position(), c.expected, c.what);
        rt->Destroy(target);
        rt->Destroy(follower->gameObject());
    }
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(FollowerTest, OnTheSurfaceItClampsIntoEachBoxInTurn) {
    // Disjoint boxes: the result is the last box's point nearest to where the clamps before it left the object.
    auto* west = Collider<Engine::BoxCollider>({0, 0, 0});
    // West spans -1 to 1 in x and east, below, spans 2 to 4, so no point lies in both and the
    // order of clamping shows in the result.
    west->size = {2, 2, 2};
    auto* east = Collider<Engine::BoxCollider>({3, 0, 0});
    east->size = {2, 2, 2};
    auto* ball = Collider<Engine::SphereCollider>({0, 10, 0});
    ball->radius = 1;
    struct Case {
        std::vector<Engine::Collider*> colliders;
        Vector3 target, expected;
        const char* what;
    };
    // From x = 10, west clamps to 1 and east then lifts that to 2. In the other order east clamps
    // to 4 and west brings it down to 1. The ball's box reaches from 9 to 11 in y, so (5, 15, 0)
    // ends at its corner (1, 11, 0); the round surface would give about (0.71, 10.71, 0).
    const Case cases[] = {
        {{west, east}, {10, 0.5f, 0}, {2, 0.5f, 0}, "west, then east from its face"},
        {{east, west}, {10, 0.5f, 0}, {1, 0.5f, 0}, "east, then west from its face"},
        {{west}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, "inside the only box"},
        {{ball}, {5, 15, 0}, {1, 11, 0}, "a sphere's box corner, not its surface"},
    };
    for (const Case& c : cases) {
        Engine::GameObject* target = At("Boat", c.target);
        Foundation::Follower* follower = Follow(target);
        follower->onSurface = true;
        // The order in the row is the order of the clamps, so it must be kept when the list is
        // filled.
        for (Engine::Collider* collider : c.colliders) follower->targetColliders.emplace_back(collider);
        rt->Step(Frame);
        ExpectNear(follower->transform()->position(), c.expected, c.what);
        rt->Destroy(target);
        rt->Destroy(follower->gameObject());
    }
}

TEST_F(FollowerTest, CollidersThatAreGoneAreSkippedAndReportedOnce) {
    auto* gone = Collider<Engine::BoxCollider>({0, 0, 0});
    auto* box = Collider<Engine::BoxCollider>({10, 0, 0});
    box->size = {2, 2, 2};
    Engine::GameObject* target = At("Boat", {20, 0, 0});
    Foundation::Follower* follower = Follow(target);
    follower->targetColliders = {Engine::Ref<Engine::Collider>(gone), Engine::Ref<Engine::Collider>(box)};
    // Destroyed after the reference was stored but before the first frame, so the follower meets a
    // dead entry from the start. The other box ends at x = 11, which is where a target at 20 is
    // held.
    rt->Destroy(gone->gameObject());
    rt->StepFrames(3, Frame);
    ExpectNear(follower->transform()->position(), {11, 0, 0}, "held to the one left");
    EXPECT_EQ(Warnings(), 1u);

    // The second loss leaves the list without a living collider. The follower then goes all the
    // way to x = 20, and the count stays at 1 because the earlier report is not repeated.
    rt->Destroy(box->gameObject());
    rt->StepFrames(3, Frame);
    ExpectNear(follower->transform()->position(), {20, 0, 0}, "with none left it only follows");
    EXPECT_EQ(Warnings(), 1u);
}

// The eight firework props as content names them, each with the child it hides and a decoy of the same name
// elsewhere that a world-wide lookup would find first.
struct FireworkCase {
    // Serves as component type, object id and object name at once, so it has to be unique among
    // the rows.
    const char* type;
    // Seconds from the prop's first frame until it burns out.
    float delay;
    const char* hidden;
};
// MeshRenderer2 and MeshRenderer3 each belong to two props with different delays. Lookups by these
// names are therefore ambiguous, and the tests rely on that.
const FireworkCase Fireworks[] = {
    {"Firecracker1", 7, "MeshRenderer1"}, {"Firecracker2", 5, "MeshRenderer2"}, {"Firecracker3", 10, "MeshRenderer3"},
    {"Rocket1", 3, "MeshRenderer"},       {"Rocket2", 3, "MeshRenderer2"},      {"Rocket3", 2, "MeshRenderer3"},
    {"Rocket4", 3, "MeshRenderer4"},      {"Rocket5", 3, "MeshRenderer5"},
};

// Builds the scene objects for one prop as an array of one or two entries. The body and force
// references point back to the prop's own id, so the prop finds both on itself; the optional
// second entry is the part to hide, parented by id.
nlohmann::json Prop(const FireworkCase& c, bool withChild) {
    const std::string id = c.type;
    nlohmann::json prop = {{"id", id},
                           {"name", id},
                           {"components",
                            {{{"type", "Engine.Rigidbody"}, {"fields", {{"useGravity", false}}}},
                             {{"type", "Engine.ConstantForce"}, {"fields", {{"force", {0, 10, 0}}}}},
                             {{"type", c.type},
                              {"fields",
                               {{"rig", {{"ref", id}, {"type", "Engine.Rigidbody"}}},
                                {"cf", {{"ref", id}, {"type", "Engine.ConstantForce"}}}}}}}}};
    nlohmann::json objects = nlohmann::json::array({prop});
    if (withChild) objects.push_back({{"id", id + "-part"}, {"name", c.hidden}, {"parent", id}});
    return objects;
}

struct FireworkTest : TestSupport::HeadlessRuntime {
    void Load(bool withChildren) {
        nlohmann::json objects = nlohmann::json::array();
        // The decoys go in before the props, and there is one per row, so a shared name gets two
        // decoys.
        for (const FireworkCase& c : Fireworks) objects.push_back({{"id", std::string("decoy-") + c.type}, {"name", c.hidden}});
        for (const FireworkCase& c : Fireworks)
            for (auto& o : Prop(c, withChildren)) objects.push_back(o);
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_NE(rt->LoadSceneFromJson(nlohmann::json{{"objects", objects}}, "fireworks"), nullptr);
    }
    static Engine::GameObject* PropObject(const FireworkCase& c) { return Engine::GameObject::Find(c.type); }
};

TEST_F(FireworkTest, EachPropBurnsOutAfterItsDelayHidingItsOwnPartAndStops) {
    Load(true);
    std::vector<Engine::GameObject*> parts;
    for (const FireworkCase& c : Fireworks) {
        auto* prop = PropObject(c)->GetComponent<FireworkProp>();
        ASSERT_NE(prop, nullptr) << c.type;
        EXPECT_EQ(prop->delay(), c.delay) << c.type;
        EXPECT_EQ(prop->hiddenName(), c.hidden) << c.type;
        // The pointers are taken while the parts are active, because `Find` does not return hidden
        // objects and the names are shared with decoys anyway.
        parts.push_back(PropObject(c)->ChildObject(0));
    }
    // One frame runs before the start time is read, so that the delays are measured from the
    // props' first frame.
    rt->Step(Frame);
    const double start = rt->clock().time();
    // -1 marks a prop that has not burnt out. If one never does, the value stays and misses its
    // delay in the check after the loop.
    std::vector<double> burnt(parts.size(), -1);
    // Half a second beyond the longest delay, 10 s.
    while (rt->clock().time() < start + 10.5) {
        rt->Step(Frame);
        for (size_t i = 0; i < parts.size(); ++i) {
            Engine::GameObject* prop = PropObject(Fireworks[i]);
            const bool stopped = prop->GetComponent<Engine::Rigidbody>()->isKinematic;
            EXPECT_EQ(stopped, !parts[i]->activeSelf()) << Fireworks[i].type << ": hidden and stopped together";
            EXPECT_EQ(prop->GetComponent<Engine::ConstantForce>()->enabled(), parts[i]->activeSelf()) << Fireworks[i].type;
            // Only the first hidden frame is recorded; later frames must not overwrite it.
            if (burnt[i] < 0 && !parts[i]->activeSelf()) burnt[i] = rt->clock().time() - start;
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_NEAR(burnt[i], Fireworks[i].delay, Frame) << Fireworks[i].type;
    for (const FireworkCase& c : Fireworks) EXPECT_NE(Engine::GameObject::Find(c.hidden), nullptr) << "the decoy stays: " << c.hidden;
}

TEST_F(FireworkTest, WithNothingOfTheNameBelowItHidesTheFirstOneAnywhere) {
    Load(false);
    // Just past the longest delay, so all eight props have burnt out. For a shared name each prop
    // hides one decoy: Rocket2 takes the first MeshRenderer2 at 3 s, and Firecracker2 at 5 s finds
    // the one still active.
    rt->StepSeconds(10.1, Frame);
    for (const FireworkCase& c : Fireworks) {
        EXPECT_EQ(Engine::GameObject::Find(c.hidden), nullptr) << "every decoy is hidden: " << c.hidden;
        EXPECT_TRUE(PropObject(c)->GetComponent<Engine::Rigidbody>()->isKinematic) << c.type;
    }
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(FireworkTest, APropWithoutBodyOrForceStillHidesItsPart) {
    Engine::GameObject* prop = rt->CreateGameObject("Rocket");
    Engine::GameObject* part = rt->CreateGameObject("MeshRenderer3");
    part->transform()->SetParent(prop->transform(), false);
    // Neither body nor force is assigned, so burning out has to cope with both being null.
    // Rocket3's delay is 2 s, which the 2.1 s below just exceed.
    prop->AddComponent<Rocket3>();
    rt->StepSeconds(2.1, Frame);
    EXPECT_FALSE(part->activeSelf());
}

// Trails below a spent firework, each on its own child.
struct TrailsTest : TestSupport::HeadlessRuntime {
    Engine::GameObject* root = nullptr;
    std::vector<Engine::TrailRenderer*> trails;

    // Adds to `trails` without clearing it, so a test that builds more than once and uses the list
    // clears it first. The watching component goes on last, when the trails it looks for already
    // exist; a count of 0 leaves it with none.
    void Build(int count, bool refresh) {
        root = rt->CreateGameObject("Rocket");
        for (int i = 0; i < count; ++i) {
            Engine::GameObject* child = rt->CreateGameObject("Trail " + std::to_string(i));
            child->transform()->SetParent(root->transform(), false);
            trails.push_back(child->AddComponent<Engine::TrailRenderer>());
        }
        root->AddComponent<DestroyOnTrailsDestroyed>()->continousRefresh = refresh;
    }
    bool RootAlive() { return Engine::Ref<Engine::GameObject>(root).Get() != nullptr; }
};

TEST_F(TrailsTest, WithoutTrailsTheObjectGoesInItsFirstFrame) {
    for (bool refresh : {false, true}) {
        Build(0, refresh);
        // Taken before the step, while the root still exists; afterwards the raw pointer could no
        // longer be used to tell whether it is gone.
        Engine::Ref<Engine::GameObject> held(root);
        rt->Step(Frame);
        EXPECT_FALSE(held) << "refresh " << refresh;
    }
}

TEST_F(TrailsTest, TheObjectGoesOnceItsLastTrailIsDestroyed) {
    for (bool refresh : {false, true}) {
        trails.clear();
        Build(2, refresh);
        Engine::Ref<Engine::GameObject> held(root);
        // A few frames with both trails alive let the component take them in before the first one
        // goes.
        rt->StepFrames(3, Frame);
        rt->Destroy(trails[0]->gameObject());
        rt->StepFrames(3, Frame);
        EXPECT_TRUE(held) << "one trail left, refresh " << refresh;
        rt->Destroy(trails[1]->gameObject());
        // Two frames are allowed between the loss of the last trail and the end of the root.
        rt->Step(Frame);
        rt->Step(Frame);
        EXPECT_FALSE(held) << "refresh " << refresh;
    }
}

TEST_F(TrailsTest, OnlyARefreshingOneNoticesTrailsSwitchedOffOrAdded) {
    struct Case {
        bool refresh, alive;
    };
    // Without refreshing, the root survives because its trail object still exists, though
    // inactive. With refreshing, the switched-off trail no longer counts and the root goes.
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        trails.clear();
        Build(1, c.refresh);
        Engine::Ref<Engine::GameObject> held(root);
        trails[0]->gameObject()->SetActive(false);
        rt->StepFrames(2, Frame);
        EXPECT_EQ(static_cast<bool>(held), c.alive) << "a switched-off trail still exists; refresh " << c.refresh;
    }
    // A trail added later keeps a refreshing object alive.
    trails.clear();
    Build(1, true);
    Engine::GameObject* late = rt->CreateGameObject("Late trail");
    late->transform()->SetParent(root->transform(), false);
    late->AddComponent<Engine::TrailRenderer>();
    Engine::Ref<Engine::GameObject> held(root);
    // The only trail present at build time goes, so the root can outlive these frames only by
    // having picked up the late one.
    rt->Destroy(trails[0]->gameObject());
    rt->StepFrames(3, Frame);
    EXPECT_TRUE(held);
}

// A spent rocket stops; its auto-destructing trail runs out after its time, and the rocket goes with it.
TEST_F(TrailsTest, AStoppedRocketsTrailRunsOutAndTakesTheRocketAlong) {
    Build(1, false);
    trails[0]->time = 1;
    trails[0]->autodestruct = true;
    Engine::Ref<Engine::GameObject> held(root);
    // Thirty frames are about 0.47 s. Moving one unit per frame lays down trail points, the newest
    // of them at the end of the loop.
    for (int i = 0; i < 30; ++i) {
        root->transform()->SetPosition({0, static_cast<float>(i), 0});
        rt->Step(Frame);
    }
    // The wait counts from the last move: after 0.9 s the newest points are still within the
    // trail's 1 s, and the further 0.3 s bring them to 1.2 s.
    rt->StepSeconds(0.9, Frame);
    EXPECT_TRUE(held) << "the last points are younger than the trail's time";
    rt->StepSeconds(0.3, Frame);
    EXPECT_FALSE(held);
}

}  // namespace

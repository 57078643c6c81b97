/*
 * Checks when components are created, started, stepped, disabled and destroyed, and what handles,
 * copies, searches and scenes see in between. Objects are made through Add, Instantiate or a JSON
 * scene, their hooks note lines in the journal, and stepping the runtime drives the rest. Creation
 * hooks run inside the call that makes or activates an object, while Start and deferred
 * destruction wait for a step, so where a test steps or clears the journal decides what it sees.
 */
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "tests/engine/core/CoreFixture.h"

using namespace Engine;
using namespace CoreTests;
using Lines = std::vector<std::string>;

namespace {

using LifecycleTest = CoreFixture;

// Frames of 0.02 s: exactly one fixed step each.
constexpr double Tick = 0.02;

TEST_F(LifecycleTest, HandlesReadNoneOnlyAfterTheDestroyStep) {
    Recorder* a = Add("A");
    Recorder* b = Add("B");
    Ref<Recorder> ref(a);
    Ref<GameObject> object(a->gameObject());
    // A handle to a derived type converts to one of its base and still compares equal, as both
    // stand for the same object.
    Ref<Component> widened = ref;
    std::unordered_set<Ref<GameObject>> set{object, Ref<GameObject>(b->gameObject())};
    // Captured by value, so this copy has to notice the death by itself.
    auto captured = [object] { return static_cast<bool>(object); };

    EXPECT_TRUE(widened == ref);
    EXPECT_FALSE(Ref<Recorder>(b) == ref);

    Object::Destroy(a->gameObject());
    EXPECT_TRUE(ref) << "a destroy-pending object stays alive until the destroy step";
    EXPECT_EQ(ref->count, 0);
    rt->Step();

    EXPECT_FALSE(ref);
    EXPECT_FALSE(widened);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(captured());
    // The set stored its entry under a hash taken while A was alive; if death changed the hash or
    // the equality, the entry could no longer be found.
    EXPECT_EQ(set.count(object), 1u) << "identity and hash stay stable after death";
    // A dead handle tests false and Get gives null, but going through it throws instead of
    // touching freed memory.
    EXPECT_THROW((void)ref->count, MissingReferenceError);
    EXPECT_THROW((void)*object, MissingReferenceError);
    EXPECT_TRUE(Ref<Recorder>(b));
}

// One row of the HookOrder table: run drives the fixture, and expected is the complete journal
// afterwards, frame steps included.
struct LifecycleCase {
    const char* name;
    std::function<void(LifecycleTest&)> run;
    Lines expected;
};

// A delayed destroy belongs to the engine: it counts scaled seconds, outlives whoever asked for it, and does
// nothing once its target is gone.
TEST_F(LifecycleTest, DelayedDestroysCountScaledTimeAndOutliveTheirCaller) {
    Recorder* caller = Add("Caller");
    Ref<GameObject> target(Add("Target")->gameObject());
    Ref<GameObject> early(Add("Early")->gameObject());
    Object::Destroy(target.Get(), 1.0f);
    Object::Destroy(early.Get(), 0.5f);
    Object::Destroy(caller->gameObject());
    // The caller is gone after this run, with about 0.25 s counted towards both delays.
    rt->StepSeconds(0.25, Tick);
    // Early dies ahead of its 0.5 s delay, which then runs out during the 0.7 s run below and must
    // find nothing to do.
    rt->DestroyImmediate(early.Get());
    rt->clock().SetTimeScale(0);
    rt->StepSeconds(2, Tick);
    EXPECT_TRUE(target) << "paused time does not count";
    rt->clock().SetTimeScale(1);
    // About 0.95 s of scaled time has passed after this, short of the 1 s delay. The last 0.1 s
    // brings it to about 1.05 s, and Target goes. Had the 2 s pause counted, it would be long
    // gone.
    rt->StepSeconds(0.7, Tick);
    EXPECT_TRUE(target);
    rt->StepSeconds(0.1, Tick);
    EXPECT_FALSE(target);
}

TEST_F(LifecycleTest, HookOrder) {
    const std::vector<LifecycleCase> cases = {
        {"created, stepped twice, deactivated, destroyed",
         [](LifecycleTest& t) {
             Recorder* a = t.Add("A");
             t.rt->StepFrames(2, Tick);
             a->gameObject()->SetActive(false);
             Object::Destroy(a->gameObject());
             t.rt->Step(Tick);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update",
          "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        {"created during another's per-frame step: first frame at the next start pass",
         [](LifecycleTest& t) {
             t.Add("A");
             // The flag keeps the second frame from adding another B. B wakes inside A.Update but
             // gets no LateUpdate in that frame, because its Start has not run; the next frame
             // starts B before any fixed step.
             t.journal.actions["A.Update"] = [&t, done = false](Recorder&) mutable {
                 if (!std::exchange(done, true)) t.Add("B");
             };
             t.rt->StepFrames(2, Tick);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate",
          "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}},
        {"added to an inactive object, created on activation",
         [](LifecycleTest& t) {
             // Add deactivates the object before it attaches the component, so not even Awake
             // runs, and the first step notes nothing.
             Recorder* a = t.Add("A", nullptr, false);
             t.rt->Step(Tick);
             a->gameObject()->SetActive(true);
             t.rt->Step(Tick);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
        {"disabled before its first frame: first frame waits for the enable",
         [](LifecycleTest& t) {
             Recorder* a = t.Add("A");
             // Awake and OnEnable have already run inside Add, which is why an OnDisable appears.
             // The step that follows is silent, and Start comes in the first step after the
             // enable.
             a->SetEnabled(false);
             t.rt->Step(Tick);
             a->SetEnabled(true);
             t.rt->Step(Tick);
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}},
        {"destroyed immediately inside its own creation step: nothing follows",
         [](LifecycleTest& t) {
             // Destroyed between Awake and OnEnable, the component was never enabled, so OnDestroy
             // comes without an OnDisable. The later steps and the shutdown must not add a second
             // one.
             t.journal.actions["A.Awake"] = [](Recorder& r) { Object::DestroyImmediate(&r); };
             t.Add("A");
             t.rt->StepFrames(2, Tick);
             t.rt->Shutdown();
         },
         {"A.Awake", "A.OnDestroy"}},
        {"destroyed (deferred) in its per-frame step: the frame finishes first",
         [](LifecycleTest& t) {
             // The object is marked during Update yet still gets its LateUpdate; OnDisable and
             // OnDestroy follow at the end of that frame, and the second frame is silent.
             t.journal.actions["A.Update"] = [](Recorder& r) { Object::Destroy(r.gameObject()); };
             t.Add("A");
             t.rt->StepFrames(2, Tick);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        {"destroyed twice: one destroy step",
         [](LifecycleTest& t) {
             Recorder* a = t.Add("A");
             Object::Destroy(a);
             Object::Destroy(a);
             // The object's own destroy covers the component as well, so three requests overlap
             // and must still give one OnDisable and one OnDestroy.
             Object::Destroy(a->gameObject());
             t.rt->Step(Tick);
             t.rt->Step(Tick);
         },
         {"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
        {"never created: no destroy step",
         [](LifecycleTest& t) {
             // Awake never ran, so there is nothing for OnDestroy to pair with, and the journal
             // stays empty.
             Recorder* a = t.Add("A", nullptr, false);
             Object::Destroy(a->gameObject());
             t.rt->Step(Tick);
         },
         {}},
        {"an engine component gets creation, enable, disable and destroy but no frame steps",
         [](LifecycleTest& t) {
             // IsBehaviour is false for this type, which takes it out of Start and the update
             // hooks, while the hooks around creation and destruction still come.
             EngineLike* a = t.Add<EngineLike>("A");
             t.rt->Step(Tick);
             Object::Destroy(a->gameObject());
             t.rt->Step(Tick);
         },
         {"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnDestroy"}},
        {"a child under a deactivated parent is disabled and enabled with it",
         [](LifecycleTest& t) {
             Recorder* p = t.Add("P");
             t.Add("C", p->gameObject());
             // C's own active flag is not touched, so it comes back with P. The parent's hook runs
             // first both ways.
             p->gameObject()->SetActive(false);
             p->gameObject()->SetActive(true);
         },
         {"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable", "P.OnDisable", "C.OnDisable", "P.OnEnable", "C.OnEnable"}},
        {"a child moved out from under its parent by the parent's creation still wakes with the tree",
         [](LifecycleTest& t) {
             Recorder* p = t.Add("P", nullptr, false);
             Recorder* m = t.Add("M", p->gameObject());
             Recorder* c = t.Add("C", m->gameObject());
             // C is under M when the activation begins and under P by the time M has woken. It
             // must still wake, and once only, after M.
             t.journal.actions["M.Awake"] = [p, c](Recorder&) { c->transform()->SetParent(p->transform()); };
             p->gameObject()->SetActive(true);
         },
         {"P.Awake", "P.OnEnable", "M.Awake", "M.OnEnable", "C.Awake", "C.OnEnable"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row a new runtime and an empty journal, and drops the actions left by the row
        // before, which would fire again for another "A".
        Fresh();
        c.run(*this);
        EXPECT_EQ(Calls(true), c.expected);
    }
}

TEST_F(LifecycleTest, SceneBatchRunsEveryCreationBeforeAnyFirstFrameInPreOrder) {
    // The child comes after the second root in the file: pre-order puts it before.
    JsonValue doc = JsonValue::parse(R"({"objects": [
        {"id": "p", "name": "P", "components": [{"type": "Tests.Recorder", "fields": {"label": "p1"}},
                                                {"type": "Tests.Recorder", "fields": {"label": "p2"}}]},
        {"id": "q", "name": "Q", "components": [{"type": "Tests.Pinger", "fields": {"label": "q"}}]},
        {"id": "c", "name": "C", "parent": "p", "components": [{"type": "Tests.Recorder", "fields": {"label": "c"}}]}
    ]})");
    // A find during the batch sees components whose creation has not run yet.
    journal.actions["p1.Awake"] = [this](Recorder&) {
        // The single Pinger sits on Q, whose creation runs last, so finding it from the first
        // Awake shows that the whole tree is in place. Its label already reads "q", so the fields
        // are filled in before any hook runs.
        if (Pinger* found = FindObjectOfType<Pinger>()) journal.lines.push_back("found " + found->Label());
    };
    ASSERT_NE(rt->LoadSceneFromJson(doc, "batch.json"), nullptr);
    rt->Step(Tick);
    // Each component gets Awake and OnEnable as a pair before the next one's turn, and the Start
    // calls come after all the pairs. The order is P's two components, then its child C, then Q.
    EXPECT_EQ(Calls(), (Lines{"p1.Awake", "found q", "p1.OnEnable", "p2.Awake", "p2.OnEnable", "c.Awake", "c.OnEnable",
                              "q.Awake", "q.OnEnable", "p1.Start", "p2.Start", "c.Start", "q.Start"}));
}

TEST_F(LifecycleTest, InstantiateCopiesRegisteredFieldsAndRemapsReferencesIntoTheTree) {
    Recorder* outside = Add("Outside");
    Recorder* root = Add("Root");
    Recorder* child = Add("Child", root->gameObject());
    root->count = 3;
    root->text = "t";
    root->list = {1, 2};
    // Differs from the default of 7, so a copied value would show up as 99 in the check below.
    root->unregistered = 99;
    // These three references cover the cases: an object inside the copied tree, a component inside
    // it, and an object outside it.
    root->target = child->gameObject();
    root->peer = child;
    root->other = outside->gameObject();
    root->transform()->SetLocalPosition({1, 2, 3});
    journal.lines.clear();

    GameObject* copy = Instantiate(root->gameObject());
    ASSERT_NE(copy, nullptr);
    // The labels are empty, so the lines show object names: the copied root gains " (copy)", while
    // the child keeps its name.
    EXPECT_EQ(Calls(), (Lines{"Root (copy).Awake", "Root (copy).OnEnable", "Child.Awake", "Child.OnEnable"}))
        << "creation runs inside the call, in pre-order";
    EXPECT_EQ(copy->GetName(), "Root (copy)");
    EXPECT_EQ(copy->scene(), root->gameObject()->scene());
    ASSERT_EQ(copy->transform()->childCount(), 1);
    GameObject* copiedChild = copy->transform()->GetChild(0)->gameObject();
    auto* c = copy->GetComponent<Recorder>();
    EXPECT_EQ(c->count, 3);
    EXPECT_EQ(c->text, "t");
    EXPECT_EQ(c->list, (std::vector<int>{1, 2}));
    EXPECT_EQ(c->unregistered, 7);
    // Pointing at the original child here would mean the reference was copied as it stood instead
    // of moved to its counterpart in the copy.
    EXPECT_EQ(c->target.Get(), copiedChild);
    EXPECT_EQ(c->peer.Get(), copiedChild->GetComponent<Recorder>());
    EXPECT_EQ(c->other.Get(), outside->gameObject()) << "references out of the tree are kept";
    EXPECT_EQ(copy->transform()->localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(root->target.Get(), child->gameObject()) << "the original is untouched";

    // An inactive original gives an inactive copy, created when activated.
    root->gameObject()->SetActive(false);
    journal.lines.clear();
    // The original stands at (1, 2, 3), so the position check also shows that the pose given here
    // replaces the copied one.
    GameObject* dormant = Instantiate(root->gameObject(), Vector3{5, 0, 0}, Quaternion::Identity());
    EXPECT_FALSE(dormant->activeSelf());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(dormant->transform()->position(), (Vector3{5, 0, 0}));
    dormant->SetActive(true);
    EXPECT_EQ(Calls(), (Lines{"Root (copy).Awake", "Root (copy).OnEnable", "Child.Awake", "Child.OnEnable"}));
}

TEST_F(LifecycleTest, FindsByTypeNameAndTag) {
    // The search order for this tree is A, its child D, then the roots B and Target; B is
    // inactive.
    Recorder* a = Add("A");
    a->gameObject()->SetTag("Player");
    Pinger* d = Add<Pinger>("D", a->gameObject());
    d->gameObject()->SetTag("NotDefined");
    Pinger* b = Add<Pinger>("B", nullptr, false);
    Pinger* c = Add<Pinger>("Target");
    c->gameObject()->SetTag("Player");

    EXPECT_EQ(FindObjectOfType<Recorder>(), a);
    // The cast yields the address of the IPingable part of D, which is what a search by interface
    // returns.
    EXPECT_EQ(FindObjectOfType<IPingable>(), static_cast<IPingable*>(d)) << "interfaces, depth-first pre-order";
    EXPECT_EQ(FindObjectsOfType<Pinger>(), (std::vector<Pinger*>{d, c})) << "active objects only";
    EXPECT_EQ(FindObjectsOfType<Pinger>(true), (std::vector<Pinger*>{d, b, c}));
    EXPECT_EQ(FindObjectOfType<Pinger>(true), d);
    EXPECT_EQ(GameObject::Find("Target"), c->gameObject());
    EXPECT_EQ(GameObject::Find("B"), nullptr) << "inactive";
    EXPECT_EQ(GameObject::Find("nobody"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Player"), a->gameObject());
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{a->gameObject(), c->gameObject()}));
    // An undefined tag matches nothing, even an object carrying it, and is no error.
    EXPECT_EQ(GameObject::FindWithTag("NotDefined"), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("NotDefined").empty());
    EXPECT_FALSE(d->CompareTag("NotDefined"));
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);

    // Destroys the component and leaves its object, so D stays in the tree beneath it and is the
    // next Recorder in order.
    Object::Destroy(a);
    rt->Step();
    EXPECT_EQ(FindObjectOfType<Recorder>(), d) << "a destroyed component is no longer found";
}

TEST_F(LifecycleTest, AnExceptionEscapingAHookIsLoggedAndTheFrameGoesOn) {
    Recorder* a = Add("A");
    Add("B");
    Ref<GameObject> gone(Add("Gone")->gameObject());
    Object::Destroy(gone.Get());
    // Makes the handle dead and also gets the Start calls of A and B out of the way, so the frame
    // under test holds nothing but frame steps.
    rt->Step(Tick);
    journal.actions["A.Update"] = [](Recorder&) { throw std::runtime_error("boom"); };
    // The handle is captured by value and already dead, so going through it throws inside the
    // hook.
    journal.actions["A.LateUpdate"] = [gone](Recorder&) { (void)gone->GetName(); };
    journal.lines.clear();

    rt->Step(Tick);
    // The line is noted before its action throws, so A.Update is still listed. B gets its turn in
    // both passes, and A gets its LateUpdate in spite of the failed Update.
    EXPECT_EQ(Calls(true), (Lines{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
    EXPECT_TRUE(Logged(LogLevel::Exception, "boom [Tests.Recorder.Update on 'A']"));
    EXPECT_TRUE(Logged(LogLevel::Exception, "has been destroyed")) << "a dead handle's dereference is caught too";
    EXPECT_TRUE(Logged(LogLevel::Exception, "Tests.Recorder.LateUpdate on 'A'"));
    // A failing hook costs that one call; the component is neither destroyed nor dropped from
    // later passes.
    EXPECT_TRUE(a->IsAlive());
}

// Reparenting under an object of another scene moves the whole subtree into that scene, so the object
// lives and dies with its new scene; objects created at run time belong to the active scene.
TEST_F(LifecycleTest, ReparentingMovesTheSubtreeToTheNewParentsScene) {
    Scene* planes = rt->CreateScene("planes");
    Scene* mission = rt->CreateScene("mission");
    GameObject* hangar = rt->CreateGameObject("Hangar", planes);
    GameObject* root = rt->CreateGameObject("Mission Root", mission);
    // The first scene made is the active one and stays so when the second is made, which is why
    // Add puts the aircraft into "planes".
    ASSERT_EQ(rt->activeScene(), planes);
    Recorder* aircraft = Add("Aircraft");
    Recorder* wing = Add("Wing", aircraft->gameObject());
    EXPECT_EQ(aircraft->gameObject()->scene(), planes);

    aircraft->transform()->SetParent(root->transform());
    EXPECT_EQ(aircraft->gameObject()->scene(), mission);
    // The wing was not moved itself; it follows because its parent changed scene.
    EXPECT_EQ(wing->gameObject()->scene(), mission);
    aircraft->transform()->SetParent(hangar->transform());
    EXPECT_EQ(wing->gameObject()->scene(), planes);

    // Moved out before its old scene goes: it survives the unload.
    aircraft->transform()->SetParent(root->transform());
    // Going in and straight out again must leave no trace in "mission", or the unload would take
    // the aircraft along.
    aircraft->transform()->SetParent(hangar->transform());
    rt->UnloadSceneAsync(mission);
    rt->Step(Tick);
    Ref<Recorder> survivor(aircraft);
    EXPECT_TRUE(survivor);
    EXPECT_EQ(survivor->gameObject()->scene(), planes);

    // Moved in: it goes with the scene.
    Scene* next = rt->CreateScene("next mission");
    GameObject* nextRoot = rt->CreateGameObject("Next Root", next);
    // The aircraft was made in "planes", but what counts at the unload is the scene it is in by
    // then.
    survivor->transform()->SetParent(nextRoot->transform());
    rt->UnloadSceneAsync(next);
    rt->Step(Tick);
    EXPECT_FALSE(survivor);
}

}  // namespace

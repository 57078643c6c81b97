/*
 * Checks how scenes load, activate and unload, what outlives them, and in which order one frame
 * does its work. The fixture writes three scene files and starts a project that gives them the
 * indexes 0 to 2. Tests request loads and unloads, step frames to have them carried out, and
 * compare the lines that the recording components leave in the journal. Operation objects add
 * progress and completion, which the tests check against the state of the scenes.
 */
#include "tests/engine/core/CoreFixture.h"

#include "engine/core/ProjectSettings.h"

using namespace Engine;
using namespace CoreTests;
using Lines = std::vector<std::string>;

namespace {

// As long as one fixed step, so a frame of this length runs FixedUpdate once.
constexpr double Tick = 0.02;

class SceneTest : public ProjectFixture {
protected:
    void SetUp() override {
        Write("scenes/first.json", R"({"objects": [
            {"id": "a", "name": "A", "components": [{"type": "Tests.Runner"}]},
            {"id": "b", "name": "B", "components": [{"type": "Tests.Recorder"}]}]})");
        Write("scenes/second.json", R"({"objects": [{"name": "S", "components": [{"type": "Tests.Recorder"}]}]})");
        // The bad field sits in the second object, after a valid one, so a load that kept objects
        // built before the error would leave "Fine" behind.
        Write("scenes/broken.json", R"({"objects": [{"name": "Fine", "components": [{"type": "Tests.Recorder"}]},
            {"name": "Wrong", "components": [{"type": "Tests.Recorder", "fields": {"speed": "fast"}}]}]})");
        // Lower execution order numbers run first, and a type that is not listed counts as 0.
        StartProject(R"({
            "scenes": [{"index": 0, "name": "first", "path": "scenes/first.json"},
                       {"index": 1, "name": "second", "path": "scenes/second.json"},
                       {"index": 2, "name": "broken", "path": "scenes/broken.json"}],
            "executionOrder": {"Tests.Early": -10, "Tests.Late": 5}})");
    }
};

// Lines up work for the different phases in advance and then steps a single frame, so that its
// journal shows how the phases follow one another.
TEST_F(SceneTest, FrameOrder) {
    rt->System<ProbeSystem>();
    Runner* a = Add<Runner>("A");
    Recorder* d = Add("D");
    // Gets Start of A and D out of the way, which leaves S as the only one to be started in the
    // frame under test.
    rt->Step(Tick);
    a->StartCoroutine(a->NoteAfter(NextFrame(), "next frame"));
    // A delay of 0 does not run inside this call but in the next frame. It follows the next-frame
    // routine because it was scheduled after it.
    a->Invoke("call", 0, [a] { a->Note("delayed call"); });
    a->StartCoroutine(a->NoteAfter(WaitForFixedUpdate{}, "fixed step wait"));
    a->StartCoroutine(a->NoteAfter(WaitForEndOfFrame{}, "end of frame"));
    rt->dispatch().Enqueue([this] { journal.lines.push_back("dispatch"); });
    rt->LoadScene(1);
    // The destroy is deferred, so D still gets FixedUpdate, Update and LateUpdate in the coming
    // frame and goes only after the end-of-frame routine.
    Object::Destroy(d->gameObject());
    journal.lines.clear();

    rt->Step(Tick);
    EXPECT_EQ(Calls(true), (Lines{"system.BeginFrame",
                                  "S.Awake", "S.OnEnable",                               // scene operations
                                  "S.Start",                                             // start pass
                                  "A.FixedUpdate", "D.FixedUpdate", "S.FixedUpdate", "system.FixedSimulate", "A.fixed step wait",
                                  "dispatch",
                                  "A.Update", "D.Update", "S.Update",
                                  "A.next frame", "A.delayed call",                      // in start order
                                  "system.Animate",
                                  "A.LateUpdate", "D.LateUpdate", "S.LateUpdate",
                                  "A.end of frame",
                                  "D.OnDisable", "D.OnDestroy",                          // deferred destroys
                                  "system.EndFrame"}));
}

TEST_F(SceneTest, ExecutionOrderFromTheProjectSortsEverySteps) {
    EXPECT_EQ(rt->project().ExecutionOrderOf("Tests.Late"), 5);
    EXPECT_EQ(rt->project().ExecutionOrderOf("Tests.Recorder"), 0);
    // Added in the order 5, 0, -10, the reverse of the execution order, so creation order alone
    // could not give the expected lines.
    Add<Late>("L");
    Add("M");
    Add<Early>("E");
    // Awake and OnEnable belong to the adding of the objects and are dropped here; Start waits for
    // the step.
    journal.lines.clear();
    rt->Step(Tick);
    EXPECT_EQ(Calls(true), (Lines{"E.Start", "M.Start", "L.Start", "E.FixedUpdate", "M.FixedUpdate", "L.FixedUpdate",
                                  "E.Update", "M.Update", "L.Update", "E.LateUpdate", "M.LateUpdate", "L.LateUpdate"}));
}

// The load takes two frames. The first brings progress to 0.9 without creating any object; the
// second activates the scene, runs its Awake, OnEnable and Start, and finishes the operation.
TEST_F(SceneTest, AsyncLoadGoesFromZeroToNinetyPercentThenCompletesAfterActivation) {
    auto op = rt->LoadSceneAsync(1);
    Lines notices;
    op->OnCompleted([&](AsyncOperation&) {
        // Asking for the scene inside the callback shows that it already counts as loaded when
        // listeners are told.
        notices.push_back("done at frame " + std::to_string(Time::frameCount()) + (rt->IsSceneLoaded(1) ? ", loaded" : ""));
    });
    EXPECT_FLOAT_EQ(op->progress(), 0);
    EXPECT_FALSE(op->isDone());

    rt->Step();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(rt->IsSceneLoaded(1));
    EXPECT_TRUE(Calls().empty());

    rt->Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_EQ(notices, (Lines{"done at frame 2, loaded"}));
    EXPECT_EQ(Calls(), (Lines{"S.Awake", "S.OnEnable", "S.Start"}));
    ASSERT_NE(rt->GetSceneByBuildIndex(1), nullptr);
    EXPECT_EQ(rt->GetSceneByBuildIndex(1)->name(), "second");

    bool late = false;
    op->OnCompleted([&](AsyncOperation&) { late = true; });
    EXPECT_TRUE(late) << "registered on a finished operation: fires at once";
}

TEST_F(SceneTest, HeldActivationStaysAtNinetyPercentAndBlocksLaterOperations) {
    auto first = rt->LoadSceneAsync(0);
    // Set before any frame is stepped, so the load cannot activate before it is held.
    first->SetAllowSceneActivation(false);
    auto second = rt->LoadSceneAsync(1);
    Lines order;
    first->OnCompleted([&](AsyncOperation&) { order.push_back("first"); });
    second->OnCompleted([&](AsyncOperation&) { order.push_back("second"); });

    rt->StepFrames(5);
    EXPECT_FLOAT_EQ(first->progress(), 0.9f);
    EXPECT_FALSE(first->isDone());
    EXPECT_FLOAT_EQ(second->progress(), 0);
    EXPECT_FALSE(second->isDone());
    // A scene held at 0.9 does not count as loaded yet.
    EXPECT_EQ(rt->sceneCount(), 0);

    first->SetAllowSceneActivation(true);
    rt->Step();
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(rt->IsSceneLoaded(0));
    // Operations are carried out in the order of their requests, so the second one needs further
    // frames after the first has finished.
    EXPECT_FALSE(second->isDone());
    EXPECT_TRUE(rt->StepUntil([&] { return second->isDone(); }, 5));
    EXPECT_EQ(order, (Lines{"first", "second"}));
    ASSERT_EQ(rt->sceneCount(), 2);
    EXPECT_EQ(rt->GetSceneAt(0)->name(), "first");
    EXPECT_EQ(rt->GetSceneAt(1)->name(), "second");
    // Loading a further scene does not take the active role from the first.
    EXPECT_EQ(rt->activeScene(), rt->GetSceneAt(0));
}

TEST_F(SceneTest, ImmediateLoadCompletesAtTheNextFramesSceneStep) {
    rt->CreateScene("base");
    rt->LoadScene(1);
    EXPECT_FALSE(rt->IsSceneLoaded(1)) << "never inside the call";
    EXPECT_TRUE(Calls().empty());
    // Created after the load was requested but before it is carried out, so S.Start can find it in
    // the coming step.
    rt->CreateGameObject("Placed");
    // The action runs when S.Start is recorded, so its own line follows directly after that one.
    journal.actions["S.Start"] = [this](Recorder&) {
        if (GameObject::Find("Placed") != nullptr) journal.lines.push_back("found Placed");
    };
    rt->Step();
    EXPECT_TRUE(rt->IsSceneLoaded(1));
    EXPECT_EQ(Calls(), (Lines{"S.Awake", "S.OnEnable", "S.Start", "found Placed"}));
}

TEST_F(SceneTest, UnloadDestroysTheScenesObjectsAndCancelsItsRoutines) {
    rt->LoadScene(0);
    rt->Step();
    // Gives the runtime a scene that remains after the unload and can become the active one.
    Scene* other = rt->CreateScene("other");
    Runner* a = FindObjectOfType<Runner>();
    ASSERT_NE(a, nullptr);
    int ticks = 0;
    bool released = false;
    a->StartCoroutine(a->Forever(&ticks, &released));
    Ref<GameObject> b(GameObject::Find("B"));
    journal.lines.clear();

    auto op = rt->UnloadSceneAsync(0);
    bool objectsGoneAtCompletion = false;
    // Reads the reference at the moment of the notice, to show that the objects were destroyed
    // before completion was announced.
    op->OnCompleted([&](AsyncOperation&) { objectsGoneAtCompletion = !b; });
    EXPECT_TRUE(b) << "objects live until the unload is processed";
    EXPECT_FALSE(op->isDone());

    rt->Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(objectsGoneAtCompletion);
    EXPECT_FALSE(b);
    EXPECT_TRUE(released);
    // Scene operations come before routines resume within a frame, so the routine is torn down
    // before its first tick.
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(rt->IsSceneLoaded(0));
    EXPECT_EQ(rt->sceneCount(), 1);
    EXPECT_EQ(rt->activeScene(), other) << "the first remaining scene becomes active";
    EXPECT_EQ(Calls(), (Lines{"A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
}

TEST_F(SceneTest, UnloadingAnIndexNotLoadedLogsAndFinishes) {
    // Index 1 is a known scene that is not loaded, and 7 is not in the project at all. Both give a
    // finished operation rather than null.
    for (int index : {1, 7}) {
        SCOPED_TRACE(index);
        log->Clear();
        auto op = rt->UnloadSceneAsync(index);
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->isDone());
        EXPECT_TRUE(Logged(LogLevel::Error, "not loaded"));
    }
}

TEST_F(SceneTest, ABrokenSceneFileLeavesNothingAndReportsTheContentError) {
    rt->LoadScene(2);
    rt->Step();
    // The same scene is now loaded through the asynchronous path, which must fail in the same way.
    auto op = rt->LoadSceneAsync(2);
    rt->StepFrames(3);
    // A failed load still ends as done, so code that waits for the operation is not left hanging.
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(rt->sceneCount(), 0);
    EXPECT_TRUE(Calls().empty());
    // The error has to lead an author to the spot: file, object, field and the kind of value
    // expected.
    for (const char* fragment : {"scenes/broken.json", "object 'Wrong'", "field 'speed'", "expected a number"})
        EXPECT_NE(rt->contentError().find(fragment), std::string::npos) << rt->contentError();
}

TEST_F(SceneTest, SurvivorSceneOutlivesUnloadsAndIsSearched) {
    rt->LoadScene(0);
    rt->Step();
    GameObject* b = GameObject::Find("B");
    // Moves B out of its scene, so the unload below takes only A with it.
    DontDestroyOnLoad(b);
    EXPECT_EQ(b->scene(), rt->survivorScene());
    EXPECT_EQ(rt->sceneCount(), 1) << "the loaded-scene list leaves the survivor scene out";

    rt->UnloadSceneAsync(0);
    rt->Step();
    EXPECT_TRUE(b->IsAlive());
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(rt->sceneCount(), 0);
    EXPECT_EQ(GameObject::Find("B"), b);
    // A is gone and no scene is loaded, so this match can only come from the survivor scene.
    EXPECT_EQ(FindObjectOfType<Recorder>(), b->GetComponent<Recorder>());
    journal.lines.clear();
    rt->Step();
    EXPECT_EQ(Calls(), Lines{});
    // Calls() without an argument leaves per-frame callbacks out, so the raw journal is searched
    // for the update.
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "B.Update"), 1) << "it keeps running";

    // Loaded scenes come first, in load order, then the survivor scene.
    rt->LoadScene(0);
    rt->Step();
    // Finds A and a new B from the reloaded scene, plus the B that survived. A holds a Runner,
    // which the search for Recorder finds too.
    auto all = FindObjectsOfType<Recorder>();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.back(), b->GetComponent<Recorder>());
    EXPECT_EQ(all.front()->GetName(), "A");
}

}  // namespace

/*
 * Drives coroutines and delayed calls through a runtime that is stepped by hand, and checks when
 * they go on, what ends them and in which order they run. The tests put a Runner or Recorder into
 * the fixture's runtime, start work on it, step frames and then compare counters, handles, log
 * entries or journal lines. The table-driven tests call Fresh() before each row, so the expected
 * frame numbers count from that point.
 */
#include "tests/engine/core/CoreFixture.h"

using namespace Engine;
using namespace CoreTests;

namespace {

using RoutineTest = CoreFixture;
// Marks a routine that has not resumed. Zero cannot serve, because a wait of 0 frames resumes at
// frame 0.
constexpr int64_t Never = -1;

struct WaitCase {
    const char* name;
    float timeScale;
    // Builds the routine for the given runner. The pointer is where the resume frame goes, so its
    // target must outlive the routine.
    std::function<Routine(Runner&, int64_t*)> routine;
    int64_t resumedAt;  // frame of the resume at 1/60 s frames, started before frame 1
};

TEST_F(RoutineTest, WaitsResumeAtTheirFrame) {
    // Two rows capture this by reference, so it is declared ahead of the table and outlives every
    // routine that reads it.
    int frame5 = 5;
    // At 1/60 s a frame, 1 s takes 60 frames at time scale 1, but 30 at scale 2, where each frame
    // adds 1/30 s of scaled time. Half a real second takes 30 frames even at scale 0.
    const std::vector<WaitCase> cases = {
        {"next frame", 1, [](Runner& r, int64_t* at) { return r.WaitThen(NextFrame(), at); }, 1},
        {"3 frames", 1, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForFrames{3}, at); }, 3},
        {"0 frames goes on at once", 1, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForFrames{0}, at); }, 0},
        {"1 scaled second", 1, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForSeconds(1), at); }, 60},
        {"1 scaled second at time scale 2", 2, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForSeconds(1), at); }, 30},
        {"0 seconds waits one frame", 1, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForSeconds(0), at); }, 1},
        {"scaled seconds stall at time scale 0", 0, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForSeconds(0.1f), at); }, Never},
        {"real seconds ignore the time scale", 0,
         [](Runner& r, int64_t* at) { return r.WaitThen(WaitForSecondsRealtime(0.5f), at); }, 30},
        {"condition, checked each frame", 1,
         [&frame5](Runner& r, int64_t* at) {
             // The check made in frame 5 already sees a count of 5 and lets the routine go on in
             // that frame, not in the one after.
             return r.WaitThen(WaitUntil([&frame5] { return Time::frameCount() >= frame5; }), at);
         },
         5},
        {"while a condition holds", 1,
         [&frame5](Runner& r, int64_t* at) {
             // The condition holds for frames 1 to 4 and first fails in frame 5, so this gives the
             // same result as WaitUntil with the opposite test.
             return r.WaitThen(WaitWhile([&frame5] { return Time::frameCount() < frame5; }), at);
         },
         5},
        // 1/60 s frames owe their first 0.02 s fixed step at frame 2.
        {"next fixed step", 1, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForFixedUpdate{}, at); }, 2},
        {"no fixed step at time scale 0", 0, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForFixedUpdate{}, at); }, Never},
        {"end of frame", 1, [](Runner& r, int64_t* at) { return r.WaitThen(WaitForEndOfFrame{}, at); }, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Runner* runner = Add<Runner>("R");
        // Has to come before the start, so that the whole wait passes at this scale.
        rt->clock().SetTimeScale(c.timeScale);
        int64_t resumedAt = Never;
        // The routine runs up to its first wait inside this call. In the 0 frames row it has
        // therefore already stored 0, and the loop below steps no frame.
        Coroutine handle = runner->StartCoroutine(c.routine(*runner, &resumedAt));
        ASSERT_TRUE(handle);
        // The longest finite wait in the table is 60 frames. A cap of 120 leaves room for it and
        // still ends the loop for the rows that stall.
        for (int i = 0; i < 120 && resumedAt == Never; ++i) rt->Step();
        EXPECT_EQ(resumedAt, c.resumedAt);
        // A routine that resumed has also finished, so its handle has stopped; a stalled one is
        // still waiting.
        EXPECT_EQ(handle.IsRunning(), c.resumedAt == Never);
        // A stalled routine still holds a pointer to this iteration's resumedAt, so the runtime is
        // torn down before that local goes out of scope.
        rt.reset();
    }
}

// The first line must be there before a frame is stepped. When the inner routine ends in frame 2,
// the outer one goes on in that same frame instead of losing another one.
TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNestedRoutinesResumeTheirCaller) {
    Runner* runner = Add<Runner>("R");
    std::vector<std::string> out;
    Coroutine outer = runner->StartCoroutine(runner->Outer(&out));
    EXPECT_EQ(out, (std::vector<std::string>{"outer start"}));
    rt->StepFrames(2);
    EXPECT_EQ(out, (std::vector<std::string>{"outer start", "inner done at 2", "outer done at 2"}));
    EXPECT_FALSE(outer.IsRunning());
}

struct StopCase {
    const char* name;
    // The fixture is passed in for the unload row, which needs its runtime.
    std::function<void(RoutineTest&, Runner&, const Coroutine&)> act;
    bool stops;
};

TEST_F(RoutineTest, StopsOnDestroyDeactivationAndUnloadButNotOnDisable) {
    const std::vector<StopCase> cases = {
        {"component destroyed", [](RoutineTest&, Runner& r, const Coroutine&) { Object::Destroy(&r); }, true},
        {"object destroyed", [](RoutineTest&, Runner& r, const Coroutine&) { Object::Destroy(r.gameObject()); }, true},
        {"object deactivated", [](RoutineTest&, Runner& r, const Coroutine&) { r.gameObject()->SetActive(false); }, true},
        {"parent deactivated",
         [](RoutineTest&, Runner& r, const Coroutine&) { r.transform()->parent()->gameObject()->SetActive(false); }, true},
        {"scene unloaded", [](RoutineTest& t, Runner& r, const Coroutine&) { t.rt->UnloadSceneAsync(r.gameObject()->scene()); }, true},
        {"stopped by handle", [](RoutineTest&, Runner& r, const Coroutine& h) { r.StopCoroutine(h); }, true},
        {"all stopped", [](RoutineTest&, Runner& r, const Coroutine&) { r.StopAllCoroutines(); }, true},
        {"component disabled", [](RoutineTest&, Runner& r, const Coroutine&) { r.SetEnabled(false); }, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The runner sits below a parent so that one row can deactivate it through the hierarchy
        // without touching its own object.
        Recorder* parent = Add("P");
        Runner* runner = Add<Runner>("R", parent->gameObject());
        int ticks = 0;
        bool released = false;
        Coroutine handle = runner->StartCoroutine(runner->Forever(&ticks, &released));
        rt->StepFrames(2);
        // Two frames give two ticks, which proves that the routine was running before the row acts
        // on it.
        ASSERT_EQ(ticks, 2);
        c.act(*this, *runner, handle);
        rt->StepFrames(3);
        if (c.stops) {
            // One more tick is allowed because a destroy is deferred to the end of the frame: the
            // routine may still resume once, 2 + 1 = 3, before it is torn down.
            EXPECT_LE(ticks, 3);
            EXPECT_TRUE(released) << "the routine's frame is torn down";
            EXPECT_FALSE(handle.IsRunning());
        } else {
            // Two ticks from before the action and three from after it: no frame was missed.
            EXPECT_EQ(ticks, 5);
            EXPECT_FALSE(released);
            EXPECT_TRUE(handle.IsRunning());
        }
        rt.reset();  // a running routine's frame refers to this iteration's locals
    }
}

// The object is created inactive. The refused start gives an empty handle that can still be asked
// whether it is running, and the routine's body does not even run to its first wait.
TEST_F(RoutineTest, StartOnAnInactiveObjectIsRefused) {
    Runner* runner = Add<Runner>("Sleeper", nullptr, false);
    std::vector<std::string> out;
    Coroutine handle = runner->StartCoroutine(runner->Outer(&out));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(Logged(LogLevel::Error, "'Sleeper' is inactive"));
}

TEST_F(RoutineTest, AThrowingRoutineEndsAndIsLogged) {
    Runner* runner = Add<Runner>("R");
    bool released = false;
    Coroutine handle = runner->StartCoroutine(runner->Throws(&released));
    journal.lines.clear();
    rt->Step();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(released);
    EXPECT_TRUE(Logged(LogLevel::Exception, "routine boom"));
    EXPECT_TRUE(Logged(LogLevel::Exception, "Tests.Runner"));
    // Calls(true) includes the per-frame callbacks. LateUpdate comes after next-frame routines
    // resume, so finding it last shows that the exception did not cut the frame short.
    EXPECT_EQ(Calls(true).back(), "R.LateUpdate") << "the frame goes on";
    rt->StepFrames(2);
    // Still one after two more frames, so the ended routine is not resumed and does not throw
    // again.
    EXPECT_EQ(log->Count(LogLevel::Exception), 1u);
}

struct InvokeCase {
    const char* name;
    std::function<void(Recorder&, int&)> setup;
    // May be null for rows that let the calls run undisturbed; the loop tests it before use.
    std::function<void(Recorder&)> during;  // after frame 10
    int expectedCalls;                       // after 100 frames of 1/60 s
    // Whether "Go" should still be scheduled at the end, which holds only for the repeating row.
    bool pendingAfter = false;
};

TEST_F(RoutineTest, DelayedCalls) {
    // A delay of 0.5 s is about 30 frames, so the action after frame 10 comes well before the
    // first call. The repeating row fires near frames 30, 60 and 90; its next call, near 120, lies
    // beyond the 100 frames stepped, which gives 3 calls and one pending.
    const std::vector<InvokeCase> cases = {
        {"once after 0.5 s", [](Recorder& r, int& n) { r.Invoke("Go", 0.5f, [&n] { ++n; }); }, nullptr, 1},
        {"repeating every 0.5 s from 0.5 s", [](Recorder& r, int& n) { r.InvokeRepeating("Go", 0.5f, 0.5f, [&n] { ++n; }); },
         nullptr, 3, true},
        {"cancelled by name", [](Recorder& r, int& n) { r.Invoke("Go", 0.5f, [&n] { ++n; }); },
         [](Recorder& r) { r.CancelInvoke("Go"); }, 0},
        {"another name is not cancelled", [](Recorder& r, int& n) { r.Invoke("Go", 0.5f, [&n] { ++n; }); },
         [](Recorder& r) { r.CancelInvoke("Other"); }, 1},
        {"all cancelled",
         [](Recorder& r, int& n) {
             r.Invoke("Go", 0.5f, [&n] { ++n; });
             r.Invoke("Again", 0.6f, [&n] { ++n; });
         },
         [](Recorder& r) { r.CancelInvoke(); }, 0},
        {"cancelled by the owner's destruction", [](Recorder& r, int& n) { r.Invoke("Go", 0.5f, [&n] { ++n; }); },
         [](Recorder& r) { Object::Destroy(&r); }, 0},
        {"survives disabling", [](Recorder& r, int& n) { r.Invoke("Go", 0.5f, [&n] { ++n; }); },
         [](Recorder& r) { r.SetEnabled(false); }, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Recorder* r = Add("A");
        int calls = 0;
        c.setup(*r, calls);
        // Becomes empty when the recorder is destroyed, so the last check can skip that row
        // instead of using a dangling pointer.
        Ref<Recorder> ref(r);
        EXPECT_TRUE(r->IsInvoking("Go"));
        rt->StepFrames(10);
        if (c.during) c.during(*r);
        rt->StepFrames(90);
        EXPECT_EQ(calls, c.expectedCalls);
        if (ref) {
            EXPECT_EQ(ref->IsInvoking("Go"), c.pendingAfter);
        }
    }
}

// Routines due in the same frame resume in the order they were started, whoever owns them and however
// long each waited; a deactivated owner's routine is gone and does not come back on reactivation.
TEST_F(RoutineTest, RoutinesDueInOneFrameResumeInStartOrder) {
    Runner* a = Add<Runner>("A");
    Runner* b = Add<Runner>("B");
    Runner* c = Add<Runner>("C");
    // Quarter-second frames keep every due time exact.
    constexpr double Quarter = 0.25;
    rt->Step(Quarter);
    // Call the time now t. This one is due at t + 1.0. The others start two frames later, at t +
    // 0.5, and wait 0.5, so they are due at t + 1.0 as well. The frame at t + 0.75 must resume
    // nothing, and the next one resumes them all.
    b->StartCoroutine(b->NoteAfter(WaitForSeconds(1.0f), "first"));
    rt->StepFrames(2, Quarter);
    a->StartCoroutine(a->NoteAfter(WaitForSeconds(0.5f), "second"));
    c->StartCoroutine(c->NoteAfter(WaitForSeconds(0.5f), "gone"));
    b->StartCoroutine(b->NoteAfter(WaitForSeconds(0.5f), "third"));
    c->gameObject()->SetActive(false);
    c->gameObject()->SetActive(true);
    // Drops what the earlier frames and the switching of C wrote, so the checks below see only
    // resumed routines.
    journal.lines.clear();
    rt->StepFrames(1, Quarter);
    EXPECT_TRUE(Calls().empty());
    rt->StepFrames(1, Quarter);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"B.first", "A.second", "B.third"}));
}

}  // namespace

/*
 * Checks how Runtime::Step turns real time into scaled frame time and fixed steps, and in which
 * order pause, focus, quit and shutdown reach behaviours and subscribers. Tests hook into the
 * fixture's journal by object and method name, and the journal also records the calls in order.
 * The last test covers statics that are reset when the runtime ends.
 */
#include <algorithm>

#include "engine/core/StaticsRegistry.h"
#include "tests/engine/core/CoreFixture.h"

using namespace Engine;
using namespace CoreTests;
using Lines = std::vector<std::string>;

namespace {

using ClockTest = CoreFixture;
using ApplicationTest = CoreFixture;

// The first two members are the input and the last two the expected result. With a fixed step of
// 0.02 s, a delta of 0.02 at scale 2 gives 0.04 s and so two steps.
struct FrameCase {
    double realDelta;
    float timeScale;
    int fixedSteps;
    float deltaTime;
};

TEST_F(ClockTest, ScaledFrameTimeIsCappedAndFixedStepsAreBounded) {
    const std::vector<FrameCase> cases = {
        {0.02, 1, 1, 0.02f},
        {0.1, 1, 5, 0.1f},
        {1.0, 1, 8, 1.0f / 3},  // capped to 1/3 s, and 16 owed steps capped to 8
        {0.02, 2, 2, 0.04f},
        {0.02, 0, 0, 0.0f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("real " + std::to_string(c.realDelta) + " scale " + std::to_string(c.timeScale));
        // The totals below must equal a single frame's delta, so each case needs a new runtime.
        Fresh();
        Add("A");
        std::vector<float> fixedDeltas;
        // No frame yields -1, so the case that expects 0 still proves that Update ran.
        float updateDelta = -1;
        journal.actions["A.FixedUpdate"] = [&](Recorder&) { fixedDeltas.push_back(Time::deltaTime()); };
        journal.actions["A.Update"] = [&](Recorder&) { updateDelta = Time::deltaTime(); };
        rt->clock().SetTimeScale(c.timeScale);
        rt->Step(c.realDelta);
        EXPECT_EQ(static_cast<int>(fixedDeltas.size()), c.fixedSteps);
        for (float d : fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f) << "inside a fixed step, the frame time is the fixed step";
        EXPECT_FLOAT_EQ(updateDelta, c.deltaTime) << "per-frame steps run, with dt 0 at time scale 0";
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(c.realDelta)) << "real time is not capped";
        EXPECT_FLOAT_EQ(Time::unscaledTime(), static_cast<float>(c.realDelta));
        EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), c.realDelta);
        EXPECT_FLOAT_EQ(Time::time(), c.deltaTime);
    }
}

TEST_F(ClockTest, ExcessFixedStepsAreDroppedNotCarried) {
    Add("A");
    int steps = 0;
    journal.actions["A.FixedUpdate"] = [&](Recorder&) { ++steps; };
    // One second is capped to 1/3 s, which owes 16 steps. Eight run and the other eight are
    // dropped, so the next 0.02 s frame adds just one, making 9.
    rt->Step(1.0);
    EXPECT_EQ(steps, 8);
    rt->Step(0.02);
    EXPECT_EQ(steps, 9);
}

TEST_F(ApplicationTest, PauseFocusAndQuitReachBehavioursThenStaticSubscribers) {
    Add("A");
    // Must add no line to the expected calls.
    Add("Asleep", nullptr, false);
    rt->applicationPaused.Subscribe([this](bool p) { journal.lines.push_back(p ? "static pause" : "static resume"); });
    rt->applicationFocused.Subscribe([this](bool f) { journal.lines.push_back(f ? "static focus" : "static blur"); });
    rt->applicationQuitting.Subscribe([this] { journal.lines.push_back(rt->isQuitting() ? "static quit, quitting" : "static quit"); });
    journal.actions["A.OnDestroy"] = [this](Recorder&) { journal.lines.push_back(rt->isQuitting() ? "quitting" : "not quitting"); };
    rt->Step();
    // Removes the startup calls, so the list begins with the pause.
    journal.lines.clear();

    rt->NotifyPause(true);
    rt->NotifyFocus(false);
    EXPECT_FALSE(rt->isQuitting());
    rt->Shutdown();
    EXPECT_TRUE(rt->isQuitting());
    // The quitting flag is already set when static subscribers and OnDestroy run.
    EXPECT_EQ(Calls(), (Lines{"A.Pause(true)", "static pause", "A.Focus(false)", "static blur", "A.Quit",
                              "static quit, quitting", "A.OnDisable", "A.OnDestroy", "quitting"}));
    rt->Step();
    EXPECT_EQ(Calls().size(), 9u) << "no frame runs after shutdown";
}

int storedStatic = 0;
// The bool exists so that Register runs during static initialisation, before any test.
[[maybe_unused]] const bool storedStaticReset = StaticsRegistry::Register([] { storedStatic = 0; });

TEST_F(ApplicationTest, StaticsAreResetWhenTheRuntimeEnds) {
    storedStatic = 5;
    rt->Step();
    EXPECT_EQ(storedStatic, 5);
    rt.reset();
    EXPECT_EQ(storedStatic, 0);
    EXPECT_EQ(Runtime::Current(), nullptr);
}

}  // namespace

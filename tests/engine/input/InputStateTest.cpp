/*
 * Checks how InputState turns raw events into the per-frame input that game code reads through
 * Input. Events sent between frames wait until rt.Step(), which applies them and freezes the
 * result for that frame, so each test sends events, steps, and then reads. Down and up edges,
 * touch phases, deltas and typed text last for one frame, while held keys and acceleration stay
 * until changed. Touches can stand in for the mouse and the mouse for a touch, and the Raw methods
 * show the mouse without that mixing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"

using namespace Engine;

namespace {

// Each test gets a fresh Runtime, so no keys or touches carry over. The order of the members
// matters: in refers to a system owned by rt, so rt must be built first.
struct InputStateTest : ::testing::Test {
    // The options are filled in by a lambda called on the spot, because a member initializer has
    // to be a single expression. Project loading is off, so only the engine runs.
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    InputState& in = rt.System<InputState>();
};

TEST_F(InputStateTest, TouchPhasesHoldOnlyInTheirOwnFrame) {
    in.TouchDown(4, {100, 100});
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 4);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // A new touch has no earlier position to measure from, so its delta is zero.
    EXPECT_EQ(t.deltaPosition, Vector2(0, 0));
    rt.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    in.TouchMove(4, {110, 95});
    rt.Step();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // The delta is measured from the previous frame: 110 - 100 and 95 - 100. rawPosition stays
    // where the touch began.
    EXPECT_EQ(t.deltaPosition, Vector2(10, -5));
    EXPECT_EQ(t.rawPosition, Vector2(100, 100));
    rt.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    // The lift carries a position of its own, so the last frame still reports movement: 120 - 110
    // = 10.
    in.TouchUp(4, Vector2{120, 95});
    rt.Step();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.deltaPosition, Vector2(10, 0));
    // An ended touch is listed for one frame and then removed, after which its index is out of
    // range.
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputStateTest, ADownAndUpBetweenTwoFramesLandInFramesOfTheirOwn) {
    in.TouchDown(0, {10, 10});
    in.TouchMove(0, {20, 10});
    // The whole tap arrives before one step. The move is folded into the first frame, so Began
    // already shows (20, 10), but the lift waits for the next frame. Otherwise code that polls
    // once a frame would miss the tap.
    in.TouchUp(0);
    in.KeyDown(KeyCode::Escape);
    in.KeyUp(KeyCode::Escape);
    rt.Step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(20, 10));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    // The release of the key is held back in the same way, so the down and up edges do not share a
    // frame.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    rt.Step();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    rt.Step();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputStateTest, TypedTextIsTheFramesInputStringInOrderAndGoneTheFrameAfter) {
    in.TypeText("59");
    // The key press between the two texts adds nothing to the string and does not split it. Key
    // state and typed text are separate channels.
    in.KeyDown(KeyCode::Return);
    in.TypeText("m\u00e9");
    rt.Step();
    EXPECT_EQ(in.inputString(), "59m\u00e9");
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Return));
    rt.Step();
    EXPECT_EQ(in.inputString(), "");
}

TEST_F(InputStateTest, TouchesListInBeginOrderNewestLast) {
    in.TouchDown(7, {1, 1});
    rt.Step();
    in.TouchDown(2, {2, 2});
    rt.Step();
    in.TouchDown(5, {3, 3});
    // Finger 7 lifts in the frame in which finger 5 lands. It keeps index 0 while Ended, and only
    // the next step removes it and moves the others down. An index is therefore no lasting
    // identity; follow a touch by its fingerId.
    in.TouchUp(7);
    rt.Step();
    ASSERT_EQ(in.touchCount(), 3);
    EXPECT_EQ(in.GetTouch(0).fingerId, 7);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(2).fingerId, 5);
    rt.Step();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(0).fingerId, 2);
    // A finger id is free again once its touch is gone.
    in.TouchDown(7, {4, 4});
    rt.Step();
    // The reused id counts as a new touch and goes to the end, behind fingers 2 and 5.
    EXPECT_EQ(in.GetTouch(2).fingerId, 7);
    EXPECT_EQ(in.GetTouch(2).phase, TouchPhase::Began);
}

TEST_F(InputStateTest, TheFirstTouchDrivesMouseButtonZero) {
    in.TouchDown(3, {50, 60});
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));
    // The real mouse is not pressed: the interface sees only the finger.
    EXPECT_FALSE(in.RawMouseButton(0));
    in.TouchUp(3);
    rt.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // With simulation off, a finger no longer feeds the button or the position, and the mouse
    // functions fall back to the real mouse.
    Input::SetSimulateMouseWithTouches(false);
    in.TouchDown(3, {5, 5});
    rt.StepFrames(2);
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The real mouse, which never moved.
    EXPECT_EQ(Input::mousePosition(), Vector3(0, 0, 0));
}

TEST_F(InputStateTest, WithTheMouseAsAFingerTheLeftButtonIsFingerZero) {
    in.SetMouseDrivesTouch(true);
    // The move comes before the press so that the touch begins at (30, 40).
    in.MouseMove({30, 40});
    in.MouseButton(0, true);
    rt.Step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 0);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(30, 40));
    // The left button is taken over by the finger and hidden from the raw mouse, so one click does
    // not count twice. Other buttons stay with the mouse, as button 1 shows below.
    EXPECT_FALSE(in.RawMouseButton(0));
    in.MouseMove({45, 40});
    rt.Step();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(15, 0));
    in.MouseButton(0, false);
    in.MouseButton(1, true);
    rt.Step();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.RawMouseButtonDown(1));
}

TEST_F(InputStateTest, KeyAxesRampBySensitivityFallByGravityAndSnap) {
    // 3 units per second at 60 frames per second: 0.05 a frame.
    in.KeyDown(KeyCode::D);
    rt.Step();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.05f, 1e-5);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // With the first step this makes 20 frames at 0.05 each, which just reaches 1. The five
    // further frames show that the value is capped there.
    rt.StepFrames(19);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-5);
    rt.StepFrames(5);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    // The opposite key snaps through zero first.
    in.KeyUp(KeyCode::D);
    in.KeyDown(KeyCode::LeftArrow);
    rt.Step();
    // Without the snap the value would start down from 1 and still be close to it after a single
    // frame.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-5);
    in.KeyUp(KeyCode::LeftArrow);
    // Gravity pulls -0.05 back towards zero and must stop there without overshooting to the other
    // side.
    rt.StepFrames(2);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-5);
    // Both keys of an axis cancel out.
    in.KeyDown(KeyCode::W);
    in.KeyDown(KeyCode::S);
    rt.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

TEST_F(InputStateTest, MouseAxesAreTheDeltaTimesATenth) {
    in.MouseMove({100, 100});
    // This first step sets the position that the next move is measured from: (130 - 100) * 0.1 = 3
    // and (80 - 100) * 0.1 = -2.
    rt.Step();
    in.MouseMove({130, 80});
    rt.Step();
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -2, 1e-5);
    // Relative motion feeds the axes but leaves the pointer position alone, as the check on
    // RawMousePosition shows.
    in.MouseMotion({-10, 0});
    rt.Step();
    EXPECT_NEAR(Input::GetAxis("Mouse X"), -1, 1e-5);
    EXPECT_EQ(in.RawMousePosition(), Vector2(130, 80));
    rt.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST_F(InputStateTest, AccelerationIsHeldUntilChangedAndFrozenPerFrame) {
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, 0));
    in.SetAcceleration({0.1f, 0.2f, -0.9f});
    // The new value is not visible before the step, so code running within one frame sees a single
    // reading.
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, 0));
    rt.Step();
    EXPECT_EQ(Input::acceleration(), Vector3(0.1f, 0.2f, -0.9f));
    rt.StepFrames(3);
    EXPECT_EQ(Input::acceleration(), Vector3(0.1f, 0.2f, -0.9f));
}

TEST_F(InputStateTest, UnknownAxesReadZeroAndSayItOnce) {
    auto sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle(sink);
    // The error is expected, so it is kept off the console while the sink still captures it. The
    // setting is static and would outlast this test, so it is switched back on below.
    Log::SetStderrEnabled(false);
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0);
    Log::SetStderrEnabled(true);
    // Two reads give one error: an axis polled every frame must not flood the log.
    EXPECT_EQ(sink->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(sink->Contains("Throttle"));
}

TEST_F(InputStateTest, ReleaseAllLiftsKeysButtonsAndCancelsFingers) {
    in.KeyDown(KeyCode::LeftShift);
    in.MouseButton(2, true);
    in.TouchDown(1, {5, 5});
    rt.Step();
    // Held keys and buttons get an ordinary up edge in the next frame, but the finger ends as
    // Canceled, so game code can tell an interrupted touch from a real lift.
    in.ReleaseAll();
    rt.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    EXPECT_TRUE(Input::GetMouseButtonUp(2));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST(KeyCodeNames, NamesAndAliasesRoundTrip) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Letter case does not matter in these names, and short aliases map to one key: "shift" means
    // the left one.
    const Case cases[] = {{"Escape", KeyCode::Escape}, {"esc", KeyCode::Escape},     {"w", KeyCode::W},
                          {"1", KeyCode::Alpha1},      {"LeftShift", KeyCode::LeftShift}, {"shift", KeyCode::LeftShift},
                          {"H", KeyCode::H},           {"f12", KeyCode::F12},          {"Space", KeyCode::Space}};
    for (const auto& c : cases) {
        auto k = KeyCodeFromName(c.name);
        ASSERT_TRUE(k.has_value()) << c.name;
        EXPECT_EQ(*k, c.key) << c.name;
    }
    EXPECT_FALSE(KeyCodeFromName("Hyper").has_value());
    // The loop starts after value 0 and runs up to Count, so the key values must stay contiguous
    // and each needs a name that maps back to it alone.
    for (int i = 1; i < static_cast<int>(KeyCode::Count); ++i)
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(static_cast<KeyCode>(i))), static_cast<KeyCode>(i));
}

}  // namespace

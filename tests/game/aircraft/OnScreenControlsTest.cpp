/*
 * Drives the on-screen controls with simulated touches and mouse motion and checks the values and
 * positions they produce. Each fixture builds its widgets on the canvas in SetUp(), and the tests
 * then set an input and step a frame so that the event reaches the component. The pad tests turn
 * finger offsets into stick values, the throttle tests follow a slider around a shared neutral
 * value, and the walker tests turn mouse motion into angles. Positions are given in screen pixels,
 * with the canvas centre at (640, 360).
 */
#include <memory>
#include <string>
#include <vector>

#include "AircraftFixture.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/aircraft/AircraftThrottleSetter.h"
#include "game/aircraft/CamSwitchButton.h"
#include "game/aircraft/CharacterControl.h"
#include "game/aircraft/OnScreenStickC.h"
#include "game/aircraft/Pad.h"
#include "game/aircraft/ThrottleSlider.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/FloatSO.h"
#include "game/foundation/GlobalVariables.h"
#include "game/ui/MenuInterface.h"

using namespace Engine;
using Foundation::OnScreen::Pad;

namespace {

// The knob is a child of the area, so its anchored position is the offset from the centre of the
// area and can be compared directly with the finger's offset.
struct PadTest : AircraftTests::AircraftFixture {
    Pad* pad = nullptr;
    GameObject* knob = nullptr;
    // The stick's area is 300x300 centred at (240, 210) on the screen; the knob rests at its centre.
    void SetUp() override {
        GameObject* area = Element("StickArea", canvas, {-400, -150}, {300, 300});
        area->AddComponent<Image>();
        knob = Element("Knob", area, {0, 0}, {60, 60});
        knob->AddComponent<Image>();
        pad = area->AddComponent<Pad>();
        pad->pad = knob->GetComponent<RectTransform>();
        rt.Step();
    }
    Vector2 Knob() const { return knob->GetComponent<RectTransform>()->anchoredPosition; }
};

// The stick's radius is 50 pixels. The press at (270, 250) is (30, 40) from the centre, exactly 50
// away, so the edge itself counts as inside, and the value is that offset divided by 50: (0.6,
// 0.8).
TEST_F(PadTest, APressInsideTheRadiusMovesTheKnobAndDragsStayWithinIt) {
    input().TouchDown(0, {270, 250});
    rt.Step();
    EXPECT_TRUE(pad->landInArea);
    EXPECT_EQ(pad->m_PointerDownPos, Vector2(30, 40));
    EXPECT_EQ(Knob(), Vector2(30, 40));
    EXPECT_EQ(pad->GetValue(), Vector2(0.6f, 0.8f));
    // This is 300 pixels to the right of the centre. The offset is cut to 50, so the value is (1,
    // 0) and the knob stops at the rim.
    input().TouchMove(0, {540, 210});
    rt.Step();
    EXPECT_EQ(pad->pos, Vector2(1, 0));
    EXPECT_EQ(Knob(), Vector2(50, 0));
    input().TouchMove(0, {240 - 20, 210 - 10});
    rt.Step();
    EXPECT_EQ(pad->pos, Vector2(-0.4f, -0.2f));
    input().TouchUp(0);
    rt.Step();
    EXPECT_EQ(pad->pos, Vector2(0, 0));
    EXPECT_EQ(Knob(), Vector2(0, 0));
}

// The press is (60, 60) from the centre, about 85 pixels, so it lies within the square area but
// beyond the radius of 50.
TEST_F(PadTest, APressOutsideTheRadiusAndItsDragDoNothingUntilTheNextPressInside) {
    input().TouchDown(0, {300, 270});
    rt.Step();
    EXPECT_FALSE(pad->landInArea);
    // At x 260 and 250 the finger is well within the radius, but the press has already decided
    // that this touch does not count. Dragging in from outside must not grab the stick.
    for (float x : {320.0f, 260.0f, 250.0f}) {
        input().TouchMove(0, {x, 215});
        rt.Step();
        EXPECT_EQ(pad->pos, Vector2(0, 0));
        EXPECT_EQ(Knob(), Vector2(0, 0));
    }
    input().TouchUp(0);
    rt.Step();
    input().TouchDown(1, {250, 210});
    rt.Step();
    EXPECT_TRUE(pad->landInArea);
    EXPECT_EQ(pad->pos, Vector2(0.2f, 0));
}

// The handlers are called directly with no frame in between, so the recentring can come from
// nothing but OnDrag(). Without the pause the second position would have given (0.8, 0.2).
TEST_F(PadTest, PausingWhileHeldRecentresAtTheNextDrag) {
    auto* globals = rt.CreateGameObject("Globals", scene)->AddComponent<Game::Core::GlobalVariables>();
    (void)globals;
    auto* menu = rt.CreateGameObject("Menu", scene)->AddComponent<Game::UI::MenuInterface>();
    PointerEventData e;
    e.position = {260, 220};
    pad->OnPointerDown(e);
    EXPECT_EQ(pad->pos, Vector2(0.4f, 0.2f));
    menu->isGamePaused = true;
    e.position = {280, 220};
    pad->OnDrag(e);
    EXPECT_EQ(pad->pos, Vector2(0, 0));
    EXPECT_EQ(Knob(), Vector2(0, 0));
}

TEST_F(PadTest, TheTestStickFollowsTheFingerAndLogsItsOffset) {
    auto sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle(sink);
    // Keeps the stick's messages off stderr while the sink captures them. It is turned on again on
    // the test's last lines, and the checks between are EXPECTs, so a failed one does not skip
    // that.
    Log::SetStderrEnabled(false);
    GameObject* area = Element("TestArea", canvas, {400, 0}, {300, 300});
    GameObject* stickObject = Element("TestStick", area, {0, 0}, {60, 60});
    stickObject->AddComponent<Image>();
    auto* stick = stickObject->AddComponent<Foundation::OnScreen::OnScreenStickC>();
    rt.Step();
    input().TouchDown(0, {1040, 360});
    rt.Step();
    EXPECT_TRUE(sink->Contains("down"));
    // A drag of 100 pixels is cut to 50 for the knob, and the log shows the offset as a fraction
    // of that radius, (1, 0).
    input().TouchMove(0, {1040 + 100, 360});
    rt.Step();
    EXPECT_EQ(stickObject->GetComponent<RectTransform>()->anchoredPosition, Vector2(50, 0));
    EXPECT_TRUE(sink->Contains("(1, 0)"));
    input().TouchUp(0);
    rt.Step();
    EXPECT_EQ(stickObject->GetComponent<RectTransform>()->anchoredPosition, Vector2(0, 0));
    Log::SetStderrEnabled(true);
    (void)stick;
}

// The neutral value of 0.2 is an object owned by the fixture, and the components under test get a
// pointer to it. Values below it mean reverse thrust and values above it forward thrust.
struct ThrottleTest : AircraftTests::AircraftFixture {
    std::unique_ptr<Foundation::FloatSO> neutral = std::make_unique<Foundation::FloatSO>();
    Slider* slider = nullptr;
    GameObject* sliderObject = nullptr;

    // A throttle 200 wide at (540..740, 160) on the screen, range 0..1.
    void SetUp() override {
        neutral->_value = 0.2f;
        sliderObject = Element("Throttle", canvas, {0, -200}, {200, 20});
        sliderObject->AddComponent<Image>();
        GameObject* area = Element("Fill Area", sliderObject, {0, 0}, {0, 0});
        area->GetComponent<RectTransform>()->Stretch();
        GameObject* fill = Element("Fill", area, {0, 0}, {0, 0});
        slider = sliderObject->AddComponent<Slider>();
        slider->fillRect = fill->GetComponent<RectTransform>();
    }
    // The value follows from the touch as (x - 540) / 200, so 560 gives 0.1 and 700 gives 0.8. The
    // frames after the release give a component on the slider time to react to letting go.
    void PressAndRelease(float x) {
        input().TouchDown(0, {x, 160});
        rt.Step();
        input().TouchUp(0);
        rt.StepFrames(2);
    }
};

// Both registered names must yield a ThrottleSlider, so scenes that use either one load the same
// behaviour.
TEST_F(ThrottleTest, LettingGoBelowNeutralSpringsBackAboveItStays) {
    // Made by name, as a scene names them.
    for (const char* name : {"Foundation.OnScreen.ThrottleSlider", "Foundation.OnScreen.OnScreenSlider"}) {
        SCOPED_TRACE(name);
        const TypeInfo* type = TypeRegistry::Global().Find(name);
        ASSERT_NE(type, nullptr);
        std::unique_ptr<Object> made = type->create();
        auto* spring = dynamic_cast<Foundation::OnScreen::ThrottleSlider*>(made.get());
        ASSERT_NE(spring, nullptr);
        // Ownership passes from the object pointer to a component pointer for the same instance.
        // The release waits until the cast has been checked, because a failed check would
        // otherwise leak the object.
        made.release();
        sliderObject->AttachComponent(std::unique_ptr<Component>(spring));
        spring->neutralPoint = neutral.get();
        PressAndRelease(560);  // 0.1: reverse thrust
        EXPECT_NEAR(slider->value(), 0.2f, 1e-5);
        PressAndRelease(700);  // 0.8: forward
        EXPECT_NEAR(slider->value(), 0.8f, 1e-5);
        // The slider object is reused for the second name, so the first spring has to go before
        // another is attached.
        rt.DestroyImmediate(spring);
    }
}

TEST_F(ThrottleTest, HoldingTheBrakeBringsTheThrottleToNeutralAtOnePerSecond) {
    auto* setter = sliderObject->AddComponent<Foundation::OnScreen::AircraftThrottleSetter>();
    setter->neutralPoint = neutral.get();
    rt.Step();
    slider->SetValue(0.8f);
    setter->SetBrake(1);
    // From 0.8 to 0.2 is 0.6, which takes 36 frames at 1/60 each. After 35 frames the value is
    // about 0.217, still above neutral, and the next frame reaches it. Ten more frames show that
    // it stops there.
    rt.StepFrames(35);
    EXPECT_GT(slider->value(), 0.2f + 1e-4);
    rt.Step();
    EXPECT_NEAR(slider->value(), 0.2f, 1e-5);
    rt.StepFrames(10);
    EXPECT_NEAR(slider->value(), 0.2f, 1e-5);
    // A reverse setting jumps up to neutral at once; without the brake nothing moves.
    slider->SetValue(0.05f);
    rt.Step();
    EXPECT_NEAR(slider->value(), 0.2f, 1e-5);
    setter->SetBrake(0);
    slider->SetValue(0.9f);
    rt.StepFrames(10);
    EXPECT_NEAR(slider->value(), 0.9f, 1e-5);
    // Just short of exactly 1 is not holding the brake.
    setter->SetBrake(0.999f);
    rt.StepFrames(10);
    EXPECT_NEAR(slider->value(), 0.9f, 1e-5);
}

TEST_F(ThrottleTest, EveryAircraftConnectResetsTheThrottleToNeutral) {
    auto channel = std::make_unique<Foundation::Events::EventChannel>();
    GameObject* holder = Inactive("Setter");
    auto* setter = holder->AddComponent<Foundation::OnScreen::AircraftThrottleSetter>();
    setter->neutralPoint = neutral.get();
    setter->OnAircraftConnect = channel.get();
    // The setter lives on an object of its own here, so it is given the slider explicitly. As with
    // the channel, this is done before the holder is activated.
    setter->slider = slider;
    holder->SetActive(true);
    rt.Step();
    slider->SetValue(0.7f);
    // The value is checked with no frame in between, so the reset happens inside the raise. It
    // works from both sides: 0.7 comes down to 0.2 and 0 goes up to it.
    channel->RaiseEvent();
    EXPECT_NEAR(slider->value(), 0.2f, 1e-6);
    slider->SetValue(0);
    channel->RaiseEvent();
    EXPECT_NEAR(slider->value(), 0.2f, 1e-6);
    // Once the setter is gone the channel no longer reaches it.
    rt.DestroyImmediate(holder);
    slider->SetValue(0.5f);
    channel->RaiseEvent();
    EXPECT_NEAR(slider->value(), 0.5f, 1e-6);
}

// The button sits at (640 + 500, 360 + 300) = (1140, 660) on the screen. The call runs as the
// finger goes down, and the release adds no second one.
TEST_F(ThrottleTest, CameraSwitchButtonRunsItsBoundCallsOnPress) {
    GameObject* go = Element("CamSwitch", canvas, {500, 300}, {80, 80});
    go->AddComponent<Image>();
    auto* button = go->AddComponent<Foundation::OnScreen::CamSwitchButton>();
    int presses = 0;
    button->OnCamSwitchPressed.AddListener([&] { ++presses; });
    input().TouchDown(0, {1140, 660});
    rt.Step();
    EXPECT_EQ(presses, 1);
    input().TouchUp(0);
    rt.StepFrames(2);
    EXPECT_EQ(presses, 1);
}

struct WalkerTest : AircraftTests::AircraftFixture {
    Foundation::OnScreen::CharacterControl* walker = nullptr;
    GameObject* cam = nullptr;
    void SetUp() override {
        GameObject* body = rt.CreateGameObject("Walker", scene);
        cam = rt.CreateGameObject("Camera", scene);
        // The camera is parented to the body before the walker is added. Its cam field is not set
        // by hand, so the walker has to find the camera itself.
        cam->transform()->SetParent(body->transform(), false);
        walker = body->AddComponent<Foundation::OnScreen::CharacterControl>();
        rt.Step();
    }
    // One frame in which the mouse moved by `dy` pixels.
    void Look(float dy) {
        input().MouseMotion({0, dy});
        rt.Step();
    }
    float Pitch() const { return cam->transform()->localEulerAngles().x; }
};

// The accumulated angle is not limited, just the pitch given to the camera. Ten looks bring it to
// 100 while the camera stays at 70, two looks back give 80 with no visible change, and two more
// give 60, which the camera follows.
TEST_F(WalkerTest, PitchStaysAtSeventyUntilTheAccumulatedLookComesBack) {
    EXPECT_EQ(walker->cam.Get(), cam);
    EXPECT_EQ(Input::cursorLockState(), CursorLockMode::Locked);
    // Mouse Y is the delta times 0.1; 100 times 1/60 per frame: -60 px gives +10 degrees.
    for (int i = 0; i < 10; ++i) Look(-60);
    EXPECT_NEAR(walker->xRotation, 100, 1e-3);
    EXPECT_NEAR(Pitch(), 70, 1e-3);
    Look(60);
    Look(60);
    EXPECT_NEAR(walker->xRotation, 80, 1e-3);
    EXPECT_NEAR(Pitch(), 70, 1e-3);
    Look(60);
    Look(60);
    EXPECT_NEAR(Pitch(), 60, 1e-3);
}

// Sideways motion is applied to the body, while pitch goes to the camera below it, so the two
// angles do not mix.
TEST_F(WalkerTest, MouseXTurnsTheBody) {
    input().MouseMotion({30, 0});  // Mouse X 3: 3 x 100 / 60 = 5 degrees
    rt.Step();
    EXPECT_NEAR(walker->transform()->eulerAngles().y, 5, 1e-3);
}

}  // namespace

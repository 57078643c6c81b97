/*
 * Runs the input system against recording controllables and checks which calls reach them. Control
 * objects arrive through the event channel, the system connects one at a time, and widgets, keys,
 * touches and the accelerometer are then turned into calls that each Recording stores. The fixture
 * owns the channel and the reader, and hands the system plain pointers to them. A test first calls
 * MakeSystem(), raises a controllable on the channel, changes some input and steps the runtime,
 * because most input is picked up when a frame runs. Two tests at the end use the reader alone,
 * without a system.
 */
#include <memory>
#include <string>
#include <vector>

#include "AircraftFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/InputGyro.h"
#include "game/aircraft/InputSystem.h"
#include "game/aircraft/Pad.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/IControllableEventChannel.h"
#include "game/player/CharacterControlInterface.h"
#include "game/ui/ButtonEvents.h"
#include "game/ui/MenuInterface.h"

using namespace Engine;
using Game::Input::InputSystem;
using AircraftTests::Recording;

namespace {

// The shared journal gathers connect and disconnect entries from the controllables that are given
// its address, so one vector shows the order of events across several of them. The pointers to
// system and engineSwitch stay null until MakeSystem() runs.
struct InputSystemTest : AircraftTests::AircraftFixture {
    std::unique_ptr<Foundation::Events::IControllableEventChannel> channel =
        std::make_unique<Foundation::Events::IControllableEventChannel>();
    std::unique_ptr<Game::Input::InputReader> reader = std::make_unique<Game::Input::InputReader>();
    std::vector<std::string> journal;
    InputSystem* system = nullptr;
    Toggle* engineSwitch = nullptr;

    // The input system with its hub and channel, and the cockpit's engine switch.
    void MakeSystem() {
        GameObject* cockpit = rt.CreateGameObject("Cockpit", scene);
        auto* aci = cockpit->AddComponent<Game::UI::AircraftControlInterface>();
        engineSwitch = Element("EngineSwitch", canvas, {0, 0}, {10, 10})->AddComponent<Toggle>();
        aci->aircraftEngineSwitch = engineSwitch;
        // The object is held inactive while the reader and the channel are assigned and is
        // switched on last, so that whatever the component does on activation already finds both.
        // Activating it first would leave it without a channel to listen to at that moment.
        GameObject* go = Inactive("InputSystem");
        system = go->AddComponent<InputSystem>();
        system->_inputReader = reader.get();
        system->OnControlObjectReceived = channel.get();
        go->SetActive(true);
    }
};

// No frame is stepped here, so connecting and disconnecting must happen inside RaiseEvent()
// itself. Handing over also has an order: the old controllable is disconnected before the new one
// is connected.
TEST_F(InputSystemTest, TheChannelSwitchesControlOneControllableAtATime) {
    MakeSystem();
    Recording* pilot = MakeControllable("pilot", &journal);
    Recording* plane = MakeControllable("plane", &journal);
    EXPECT_EQ(system->controlObject(), nullptr);
    channel->RaiseEvent(pilot);
    EXPECT_EQ(system->controlObject(), pilot);
    // The same one again changes nothing.
    channel->RaiseEvent(pilot);
    EXPECT_EQ(journal, (std::vector<std::string>{"connect pilot"}));
    // The switch is turned on for the pilot so that the later check can show the handover turning
    // it off. Without this line it could be off simply because nobody had touched it.
    engineSwitch->SetIsOn(true);
    channel->RaiseEvent(plane);
    EXPECT_EQ(journal, (std::vector<std::string>{"connect pilot", "disconnect pilot", "connect plane"}));
    EXPECT_FALSE(engineSwitch->isOn());
    EXPECT_FALSE(pilot->connected);
    // Raising with none leaves nothing connected.
    channel->RaiseEvent(nullptr);
    EXPECT_EQ(journal.back(), "disconnect plane");
    EXPECT_EQ(system->controlObject(), nullptr);
}

// Unlike a handover between two living controllables, losing the object leaves no disconnect entry
// and keeps the engine switch on. The current control object must read as null once its game
// object is destroyed, or the next raise would call into a dead component.
TEST_F(InputSystemTest, AControllableWhoseObjectIsGoneIsNotDisconnected) {
    MakeSystem();
    Recording* plane = MakeControllable("plane", &journal);
    Recording* pilot = MakeControllable("pilot", &journal);
    channel->RaiseEvent(plane);
    engineSwitch->SetIsOn(true);
    rt.DestroyImmediate(plane->gameObject());
    EXPECT_EQ(system->controlObject(), nullptr);
    channel->RaiseEvent(pilot);
    EXPECT_EQ(journal, (std::vector<std::string>{"connect plane", "connect pilot"}));
    EXPECT_TRUE(engineSwitch->isOn());
}

// Thrust, yoke and movement are sent again each frame even when they have not changed, so two
// frames with the slider at 0.6 give two equal entries. A controllable that was made but not
// raised on the channel gets none.
TEST_F(InputSystemTest, EveryFrameTheControlsReachOnlyTheConnectedOne) {
    MakeSystem();
    auto* slider = Element("Throttle", canvas, {0, -200}, {200, 20})->AddComponent<Slider>();
    GameObject* stickArea = Element("Stick", canvas, {-400, 0}, {200, 200});
    auto* stick = stickArea->AddComponent<Foundation::OnScreen::Pad>();
    GameObject* walkArea = Element("Walk", canvas, {400, 0}, {200, 200});
    auto* walk = walkArea->AddComponent<Foundation::OnScreen::Pad>();
    system->thrust = slider;
    system->aircraftWheel = stick;
    system->characterPad = walk;
    Recording* plane = MakeControllable("plane", &journal);
    Recording* other = MakeControllable("other", &journal);
    channel->RaiseEvent(plane);
    slider->SetValue(0.6f);
    stick->pos = {0.5f, -0.25f};
    walk->pos = {1, 0};
    rt.StepFrames(2);
    EXPECT_EQ(plane->thrust, (std::vector<float>{0.6f, 0.6f}));
    ASSERT_EQ(plane->yoke.size(), 2u);
    EXPECT_EQ(plane->yoke[1], Vector2(0.5f, -0.25f));
    EXPECT_EQ(plane->movement.back(), Vector2(1, 0));
    EXPECT_TRUE(other->thrust.empty());
    // With nothing connected a further frame adds no entry, so the count stays at the two from
    // before.
    channel->RaiseEvent(nullptr);
    rt.Step();
    EXPECT_EQ(plane->thrust.size(), 2u);
}

TEST_F(InputSystemTest, TiltIsReadOnlyWhileSomeoneListensAndScaledBySensitivity) {
    MakeSystem();
    auto* gyro = rt.CreateGameObject("Gyro", scene)->AddComponent<InputGyro>();
    input().SetAcceleration({0.2f, -0.4f, -0.8f});
    rt.Step(0.05);
    // The device already reports a tilt, but with no controllable connected the gyro is not read
    // and its smoothed value stays at zero. Reading it anyway would have moved it to the full
    // reading within this 0.05 s frame.
    EXPECT_EQ(gyro->RawSmoothedAngle(), Vector3(0, 0, 0));
    Recording* plane = MakeControllable("plane", &journal);
    channel->RaiseEvent(plane);
    rt.Step(0.05);  // the smoothing reaches 1 at 0.05 s
    ASSERT_EQ(plane->tilt.size(), 1u);
    // The saved sensitivity is 3: x and y times 2.1, z times 0.3.
    EXPECT_NEAR(plane->tilt[0].x, 0.42f, 1e-5);
    // The raw reading is (0.2, -0.4, -0.8), so x is 0.2 x 2.1 = 0.42, y is -0.4 x 2.1 = -0.84 and
    // z is -0.8 x 0.3 = -0.24.
    EXPECT_NEAR(plane->tilt[0].y, -0.84f, 1e-5);
    EXPECT_NEAR(plane->tilt[0].z, -0.24f, 1e-5);
}

TEST_F(InputSystemTest, CockpitWidgetsRaiseEngineBrakeAndVehicleEvents) {
    GameObject* brakeObject = Element("Brake", canvas, {0, 0}, {100, 100});
    brakeObject->AddComponent<Image>();
    auto* brake = brakeObject->AddComponent<Game::UI::ButtonEvents>();
    auto* exit = Element("Exit", canvas, {300, 0}, {50, 50})->AddComponent<Button>();
    auto* enter = Element("Enter", canvas, {-300, 0}, {50, 50})->AddComponent<Button>();
    auto* onFoot = rt.CreateGameObject("OnFoot", scene)->AddComponent<Game::UI::CharacterControlInterface>();
    GameObject* onFootRoot = Element("OnFootScreen", canvas, {0, 0}, {10, 10});
    onFoot->_interface = onFootRoot;
    MakeSystem();
    // These fields are filled after activation but before the first frame, so the system cannot
    // have hooked up the widgets while it was being activated. The plane is connected before that
    // frame too.
    system->brake = brake;
    system->exitVehicle = exit;
    system->enterVehicle = enter;
    Recording* plane = MakeControllable("plane", &journal);
    channel->RaiseEvent(plane);
    // Set to false first, so that finding it true after the frame proves that the system changed
    // it.
    Input::SetSimulateMouseWithTouches(false);
    rt.Step();
    // The first frame hides the on-foot screen and turns touch-as-mouse on.
    EXPECT_FALSE(onFootRoot->activeSelf());
    EXPECT_TRUE(Input::simulateMouseWithTouches());
    engineSwitch->SetIsOn(true);
    engineSwitch->SetIsOn(false);
    EXPECT_EQ(plane->engine, (std::vector<bool>{true, false}));
    // The canvas centre lies at (640, 360) on the screen, which is where the brake button sits.
    // Pressing sends 1 and letting go sends 0, one entry for each change.
    input().TouchDown(0, {640, 360});
    rt.Step();
    EXPECT_EQ(plane->brake, (std::vector<float>{1}));
    input().TouchUp(0);
    rt.Step();
    EXPECT_EQ(plane->brake, (std::vector<float>{1, 0}));
    // Exit and enter both end in the same interaction call on the connected controllable, hence a
    // count of two.
    exit->Press();
    enter->Press();
    EXPECT_EQ(plane->interactions, 2);
}

// The keys stay down over many frames, which separates controls that act for as long as a key is
// held (yoke and throttle) from those that act once per press or change (brake, engine and
// interaction).
TEST_F(InputSystemTest, OnADesktopKeysAndTheMouseStandInForTheTouchControls) {
    auto* slider = Element("Throttle", canvas, {0, -200}, {200, 20})->AddComponent<Slider>();
    auto* stick = Element("Stick", canvas, {-400, 0}, {200, 200})->AddComponent<Foundation::OnScreen::Pad>();
    MakeSystem();
    system->thrust = slider;
    system->aircraftWheel = stick;
    Recording* plane = MakeControllable("plane", &journal);
    channel->RaiseEvent(plane);
    input().KeyDown(KeyCode::W);
    input().KeyDown(KeyCode::LeftShift);
    input().KeyDown(KeyCode::Space);
    input().KeyDown(KeyCode::E);
    input().KeyDown(KeyCode::F);
    rt.StepFrames(20);
    // The keys steer while the stick rests; a touched stick wins.
    EXPECT_NEAR(plane->yoke.back().y, 1, 1e-5);
    stick->pos = {0.3f, 0};
    rt.Step();
    EXPECT_EQ(plane->yoke.back(), Vector2(0.3f, 0));
    // The throttle climbs by 0.5 per second while its key is held. The 20 frames above and the one
    // with the touched stick make 21, so the value is 21 x 0.5 / 60 = 0.175.
    EXPECT_NEAR(slider->value(), 21 * 0.5f / 60, 1e-4);
    // Space has been down for 21 frames, yet there is a single entry: the brake is sent when it
    // changes, not every frame.
    EXPECT_EQ(plane->brake, (std::vector<float>{1}));
    EXPECT_TRUE(engineSwitch->isOn());
    EXPECT_EQ(plane->engine, (std::vector<bool>{true}));
    EXPECT_EQ(plane->interactions, 1);
    input().KeyUp(KeyCode::Space);
    // The pointer is placed before the button goes down, so that the drag is measured from a known
    // point. The frame of the press adds no look entry, and the next one gives (130 - 100, 90 -
    // 100) = (30, -10).
    input().MouseMove({100, 100});
    input().MouseButton(1, true);
    rt.Step();
    input().MouseMove({130, 90});
    rt.Step();
    EXPECT_EQ(plane->brake, (std::vector<float>{1, 0}));
    EXPECT_EQ(plane->look, (std::vector<Vector2>{{30, -10}}));
    // Switched off, only the on-screen controls count.
    system->desktopControls = false;
    // The steering keys are still down, so a resting stick would give way to them if desktop
    // controls were on. A zero yoke shows that they are ignored.
    stick->pos = {0, 0};
    rt.Step();
    EXPECT_EQ(plane->yoke.back(), Vector2(0, 0));
}

// Adds a connected pilot and a button that covers x 220 to 420 and y 260 to 460 on the screen.
// Touches at x 320 therefore begin on the widget, and touches at x 960 begin on free screen.
struct FreeLookTest : InputSystemTest {
    Recording* pilot = nullptr;
    void SetUp() override {
        // A button on the left half of the screen.
        GameObject* button = Element("Button", canvas, {-320, 0}, {200, 200});
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        MakeSystem();
        pilot = MakeControllable("pilot", &journal);
        channel->RaiseEvent(pilot);
        rt.Step();
    }
};

TEST_F(FreeLookTest, ATouchBegunOnAWidgetNeverTurnsTheCamera) {
    input().TouchDown(0, {320, 360});
    rt.Step();
    // The finger goes to x 470, 620, 770 and 920, all beyond the button's right edge at 420. Where
    // the touch began decides, not where it is now.
    for (int i = 1; i <= 4; ++i) {
        input().TouchMove(0, {320.0f + 150 * i, 360});  // dragged off the button
        rt.Step();
    }
    EXPECT_TRUE(pilot->look.empty());
    EXPECT_TRUE(system->wasOnUI);
}

TEST_F(FreeLookTest, ATouchBegunElsewhereTurnsItForItsWholeLife) {
    input().TouchDown(0, {960, 360});
    rt.Step();
    input().TouchMove(0, {700, 360});
    rt.Step();
    input().TouchMove(0, {320, 360});  // now over the button
    rt.Step();
    input().TouchUp(0);
    rt.Step();
    // The frames of the press and the release each add a zero entry. The moves between them give
    // 700 - 960 = -260 and 320 - 700 = -380, and passing over the button at the end does not cut
    // the look short.
    EXPECT_EQ(pilot->look, (std::vector<Vector2>{{0, 0}, {-260, 0}, {-380, 0}, {0, 0}}));
    EXPECT_FALSE(system->wasOnUI);
}

TEST_F(FreeLookTest, OnlyTheLastTouchDrivesIt) {
    input().TouchDown(0, {320, 360});  // holding the widget
    rt.Step();
    input().TouchDown(1, {960, 360});
    rt.Step();
    input().TouchMove(0, {330, 360});
    // Both fingers move in the same frame. The look takes (990 - 960, 340 - 360) = (30, -20) from
    // the second one, and the 10 pixels of the finger on the widget are not added.
    input().TouchMove(1, {990, 340});
    rt.Step();
    EXPECT_EQ(pilot->look, (std::vector<Vector2>{{0, 0}, {30, -20}}));
}

TEST_F(FreeLookTest, AFingerThatBeganOnAWidgetStaysOutWhenItBecomesTheLast) {
    input().TouchDown(0, {320, 360});
    input().TouchDown(1, {960, 360});
    rt.Step();
    input().TouchUp(1);
    rt.StepFrames(2);
    // Drops what the second finger left behind, so that the check below sees nothing but the first
    // finger's move. That finger is now the last one, and its start on the button still counts.
    pilot->look.clear();
    input().TouchMove(0, {800, 300});
    rt.Step();
    EXPECT_TRUE(pilot->look.empty());
}

// The filter sits in the reader's OnCameraFreeLook(), which is called directly here. Dropped
// values are not kept for later: (3, 4) and (5, 6) do not turn up once the flags are cleared.
TEST_F(InputSystemTest, FreeLookIsDroppedWhilePausedOrOverTheInterface) {
    auto* globals = rt.CreateGameObject("Globals", scene)->AddComponent<Game::Core::GlobalVariables>();
    std::vector<Vector2> seen;
    reader->CameraFreeLook.Subscribe([&](Vector2 v) { seen.push_back(v); });
    reader->OnCameraFreeLook({1, 2});
    globals->isPointerOverGO = true;
    reader->OnCameraFreeLook({3, 4});
    globals->isPointerOverGO = false;
    auto* menu = rt.CreateGameObject("Menu", scene)->AddComponent<Game::UI::MenuInterface>();
    menu->isGamePaused = true;
    reader->OnCameraFreeLook({5, 6});
    menu->isGamePaused = false;
    reader->OnCameraFreeLook({7, 8});
    EXPECT_EQ(seen, (std::vector<Vector2>{{1, 2}, {7, 8}}));
}

// The first three calls have no subscribers and must simply return. The brake comes in as a bool
// and goes out as a float, since its listeners take a number.
TEST_F(InputSystemTest, HubRaisesDoNothingWithoutListenersAndMapTheBrakeToOneOrZero) {
    reader->OnThrust(1);
    reader->OnYoke({1, 1});
    reader->OnVehicleInteract();
    std::vector<float> brake;
    reader->Brake.Subscribe([&](float v) { brake.push_back(v); });
    reader->OnBrake(true);
    reader->OnBrake(false);
    EXPECT_EQ(brake, (std::vector<float>{1, 0}));
}

}  // namespace

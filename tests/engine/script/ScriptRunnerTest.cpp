/*
 * Runs short text scripts against a small menu scene and checks their effects and messages. The
 * host's side of the contract is a loop: load the text, tick the runner, then step the runtime,
 * until the script has finished. Errors of syntax come back from loading, while failed checks and
 * waits that time out end the run with a message naming the script line. Two toy components give
 * the scripts something to drive, one through registered fields and an operation, the other
 * through held keys. Later tests cover stored data, steering, relative positions and handing the
 * runner to a new runtime.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/Clock.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/Input.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TouchScreenKeyboard.h"

using namespace Engine;

namespace {

// Shows its target after `delay` frames and logs "Ready!"; counts Escape presses and reads the tilt.
class Director : public Component {
public:
    int delay = 5;
    int frame = 0;
    int escapes = 0;
    Vector3 tilt;
    Ref<GameObject> target;
    // Sums the amounts passed in, so a test can see that the argument arrived without going
    // through the position.
    float moved = 0;
    void MoveBy(float amount) {
        moved += amount;
        transform()->SetPosition(transform()->position() + Vector3{amount, 0, 0});
    }
    void Update() override {
        // Equality rather than a threshold makes this happen in one frame only, so the log line is
        // written once.
        if (++frame == delay) {
            if (target) target->SetActive(true);
            Log::Info("Ready!");
        }
        if (Input::GetKeyDown(KeyCode::Escape)) ++escapes;
        tilt = Input::acceleration();
    }
};

// A toy aircraft for the steering command: the left and right arrows roll it, the bank turns it, the up and
// down arrows pitch it, and it flies nose first at a fixed speed.
class Glider : public Component {
public:
    float bank = 0, heading = 0, pitch = 0;
    void Update() override {
        const float dt = Time::deltaTime();
        // Gives -1, 0 or 1; holding both keys cancels out.
        auto axis = [](KeyCode minus, KeyCode plus) {
            return (Input::GetKey(plus) ? 1.0f : 0.0f) - (Input::GetKey(minus) ? 1.0f : 0.0f);
        };
        // The bank changes by 90 degrees a second, 1.5 per frame at 60 frames a second, so
        // reaching the limit of 60 takes 40 frames. Steering has to start levelling out ahead of
        // time.
        bank = std::clamp(bank + axis(KeyCode::LeftArrow, KeyCode::RightArrow) * 90 * dt, -60.0f, 60.0f);
        // The down arrow is the positive side: it raises the nose, as pulling a stick would.
        pitch = std::clamp(pitch + axis(KeyCode::UpArrow, KeyCode::DownArrow) * 30 * dt, -30.0f, 30.0f);
        // The turn rate in degrees per second equals the bank, so at the full 60 a half turn takes
        // 3 s.
        heading += bank * dt;
        transform()->SetRotation(Quaternion::Euler(-pitch, heading, -bank));
        // The forward direction is read after the new rotation is set, so the glider moves along
        // this frame's nose and not the last one's.
        transform()->SetPosition(transform()->position() + transform()->forward() * (30 * dt));
    }
};

}  // namespace

// Registration stands at file scope, outside the unnamed namespace. The body is empty because the
// steering test uses no field or operation of this type; it works through the arrow keys.
AERO_TYPE(Glider, "Tests.Input.Glider", Engine::Component) {}

// Scripts refer to the type and its members by these strings, so renaming one breaks the script
// texts below.
AERO_TYPE(Director, "Tests.Input.Director", Engine::Component) {
    t.Field("delay", &Director::delay);
    t.Field("escapes", &Director::escapes);
    t.Field("tilt", &Director::tilt);
    t.Operation("MoveBy", &Director::MoveBy);
}

namespace {

struct ScriptRunnerTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    // Built from the runtime, so it has to be declared after it.
    ScriptRunner runner{rt};
    Director* director = nullptr;
    GameObject* menu = nullptr;

    ScriptRunnerTest() {
        // Some scripts are meant to fail, and their log lines would clutter the test output. The
        // setting is not tied to this runtime, so the destructor turns it back on.
        Log::SetStderrEnabled(false);
        // The swipe test counts on this size: the middle of the screen is at x = 640.
        rt.device().SetScreen(1280, 720, 96);
        Scene* scene = rt.CreateScene("main");
        GameObject* canvas = rt.CreateGameObject("Canvas", scene);
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        menu = Child("Menu", canvas, {0, 0}, {600, 400});
        GameObject* label = Child("Label", menu, {0, 150}, {300, 40});
        label->AddComponent<Text>()->text = "Idle";
        GameObject* play = Child("Play", menu, {0, 0}, {200, 80});
        play->AddComponent<Image>();
        // The listener keeps a plain pointer to the label, which has to live as long as the button
        // can be clicked. Both sit under the same menu.
        play->AddComponent<Button>()->onClick.AddListener([label] { label->GetComponent<Text>()->text = "Go!"; });
        GameObject* volume = Child("Volume", menu, {0, -100}, {200, 20});
        volume->AddComponent<Slider>();
        GameObject* sound = Child("Sound", menu, {200, -100}, {20, 20});
        sound->AddComponent<Toggle>();
        // Hidden once it is complete; the director shows it in its fifth update. Tests that step
        // no frame therefore find it inactive.
        menu->SetActive(false);
        GameObject* d = rt.CreateGameObject("Director", scene);
        director = d->AddComponent<Director>();
        director->target = menu;
    }
    ~ScriptRunnerTest() override { Log::SetStderrEnabled(true); }

    GameObject* Child(const std::string& name, GameObject* parent, Vector2 at, Vector2 size) {
        GameObject* go = rt.CreateGameObject(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return go;
    }

    // Runs the script to its end (at most `frames` frames); returns whether it passed.
    bool Run(const std::string& script, int frames = 2000) {
        std::string error;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a bool.
        EXPECT_TRUE(runner.LoadText(script, "t.script", error)) << error;
        for (int i = 0; i < frames && !runner.Finished(); ++i) {
            // The runner acts before the frame, so a command's effect is seen by the frame that
            // follows. Leaving the loop as soon as the script ends avoids an extra frame, and the
            // exact frame counts in the time test depend on that.
            runner.Tick();
            if (runner.Finished()) break;
            rt.Step();
        }
        // A script that is still running when the frames are used up counts as not passed.
        return runner.Finished() && !runner.Failed();
    }
};

TEST_F(ScriptRunnerTest, SyntaxErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* fragment;
    };
    const Case cases[] = {
        {"wait frames 2\njump 3\n", "t.script:2: unknown command 'jump'"},
        {"# comment\n\nwait frames two\n", "t.script:3: usage: wait frames N"},
        {"click \"Canvas/Menu\n", "t.script:1: a quote is not closed"},
        {"key press Hyper\n", "t.script:1: unknown key 'Hyper'"},
        {"check field \"A\" Engine.Nope value 1\n", "t.script:1: unknown type 'Engine.Nope'"},
        {"wait active \"A\" 10 20\n", "t.script:1: usage: wait active PATH [FRAMES]"},
        {"touch down 0 on\n", "t.script:1: usage: touch down FINGER on PATH [DX DY]"},
        {"set toggle \"A\" maybe\n", "t.script:1: usage: set toggle PATH on|off"},
        {"reachability offline\n", "t.script:1: usage: reachability wifi|carrier|none"},
        {"call \"Director\" Tests.Input.Director Jump\n", "t.script:1: Tests.Input.Director has no operation 'Jump'"},
        {"call \"Director\" Tests.Input.Director MoveBy\n", "t.script:1: Tests.Input.Director.MoveBy takes 1 argument(s)"},
        {"check position \"Director\" [1, 2] 0.1\n", "t.script:1: usage: check position PATH [X, Y, Z] TOLERANCE"},
        {"check saved money\n", "t.script:1: usage: check saved MEMBER VALUE"},
        {"restart now\n", "t.script:1: usage: restart"},
        {"check saved _missions {\"keys\": [1]\n", "t.script:1: a '{' is not closed"},
        {"steer \"Glider\" to \"Target\"\n", "t.script:1: usage: steer PATH toward TARGET [WITHIN] [FRAMES]"},
        {"steer \"Glider\" toward \"Target\" 0\n", "t.script:1: usage: steer PATH toward TARGET [WITHIN] [FRAMES]"},
        {"type a b\n", "t.script:1: usage: type TEXT"},
        {"check stored\n", "t.script:1: usage: check stored KEY"},
        {"check keyboard shown\n", "t.script:1: usage: check keyboard open|closed"},
        {"wait keyboard open soon\n", "t.script:1: usage: wait keyboard open|closed [FRAMES]"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Loading alone has to fail; no tick or frame is needed to find the error.
        EXPECT_FALSE(runner.LoadText(c.script, "t.script", error)) << c.script;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST_F(ScriptRunnerTest, WaitsActionsAndChecksPlayAMenu) {
    // The menu appears and the message is logged in the same frame, so the log wait finds a line
    // written before the wait began. A click changes the label at once, but the key press and the
    // tilt are read by the director in its update, so frames must pass before their checks.
    EXPECT_TRUE(Run(R"(
        # the menu shows after five frames
        wait active "Canvas/Menu" 30
        wait log "Ready!"
        check text "Canvas/Menu/Label" "Idle"
        click "Canvas/Menu/Play"
        check text "Canvas/Menu/Label" "Go!"
        set slider "Canvas/Menu/Volume" 0.75
        check field "Canvas/Menu/Volume" Engine.Slider value 0.75
        set toggle "Canvas/Menu/Sound" on
        check field "Canvas/Menu/Sound" Engine.Toggle isOn true
        key press Escape
        wait field "Director" Tests.Input.Director escapes 1 5
        tilt 0.1 0.2 -0.9
        wait frames 1
        check field "Director" Tests.Input.Director tilt [0.1, 0.2, -0.9]
        check log "Ready!"
        check nolog "Crash"
    )")) << runner.Message();
    EXPECT_NE(runner.Message().find("passed"), std::string::npos);
}

TEST_F(ScriptRunnerTest, TypingFillsTheOnScreenKeyboardAndItsKeysCloseIt) {
    // Held here so that the status and text can still be read after the keyboard has closed.
    std::shared_ptr<TouchScreenKeyboard> k = TouchScreenKeyboard::Open();
    // Backspace takes the last letter of the first text before the exclamation mark is typed,
    // giving "wipe save!". Return then closes the keyboard as done. The waits between let frames
    // take in the typing and the key.
    EXPECT_TRUE(Run(R"(
        check keyboard open
        type "wipe saves"
        wait frames 1
        key press Backspace
        wait frames 2
        type "!"
        key press Return
        wait keyboard closed 5
        check keyboard closed
    )")) << runner.Message();
    EXPECT_EQ(k->status(), TouchScreenKeyboard::Status::Done);
    EXPECT_EQ(k->text(), "wipe save!");
    // The same runner takes a new script after a finished one; no keyboard opens now, so the wait
    // uses up its 3 frames.
    EXPECT_FALSE(Run("wait keyboard open 3\n"));
    EXPECT_NE(runner.Message().find("no keyboard was open after 3 frames"), std::string::npos) << runner.Message();
}

TEST_F(ScriptRunnerTest, ATapGoesThroughHitTestingAndNeedsFrames) {
    // Unlike a click, a tap has done nothing yet when the next command runs: the label still reads
    // "Idle" and changes within 2 frames.
    EXPECT_TRUE(Run(R"(
        wait active "Canvas/Menu"
        tap "Canvas/Menu/Play"
        check text "Canvas/Menu/Label" "Idle"
        wait text "Canvas/Menu/Label" "Go!" 2
    )")) << runner.Message();
}

TEST_F(ScriptRunnerTest, FailuresEndTheRunAndNameTheScriptLine) {
    struct Case {
        const char* script;
        const char* fragment;
    };
    // In order: the first ones run while the menu is still hidden (it shows at frame 5).
    const Case cases[] = {
        {"check active \"Canvas/Menu\"\n", "t.script:1: check active \"Canvas/Menu\": it is not active"},
        {"click \"Canvas/Menu/Play\"\n", "t.script:1: click \"Canvas/Menu/Play\": 'Play' is not active"},
        {"check field \"Canvas/Menu/Volume\" Engine.Toggle isOn true\n", "no Engine.Toggle on \"Canvas/Menu/Volume\""},
        {"check field \"Canvas/Menu/Volume\" Engine.Slider speed 1\n", "Engine.Slider has no field 'speed'"},
        {"touch move 3 by 1 1\n", "finger 3 is not down"},
        {"wait log \"Never\" 2\n", "t.script:1: wait log \"Never\" 2: no log line contained \"Never\" after 2 frames"},
        {"wait frames 1\nwait active \"Canvas/Missing\" 3\n",
         "t.script:2: wait active \"Canvas/Missing\" 3: no object at that path after 3 frames"},
        {"wait active \"Canvas/Menu\"\ncheck text \"Canvas/Menu/Label\" \"Busy\"\n",
         "t.script:2: check text \"Canvas/Menu/Label\" \"Busy\": the text is \"Idle\""},
        {"check field \"Canvas/Menu/Volume\" Engine.Slider value 0.5\n", "the value is 0.0"},
        {"wait seconds 1 10\n", "the time had not passed after 10 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // The text must load without error and then fail while running, since the helper reports a
        // loading error as a test failure of its own.
        EXPECT_FALSE(Run(c.script));
        EXPECT_TRUE(runner.Failed());
        EXPECT_NE(runner.Message().find(c.fragment), std::string::npos) << runner.Message();
    }
}

TEST_F(ScriptRunnerTest, ReachabilityChangesInTheMiddleOfARun) {
    // The setting belongs to the device, so it outlasts the script that made it and can be checked
    // afterwards.
    EXPECT_TRUE(Run("reachability none\n")) << runner.Message();
    EXPECT_EQ(rt.device().Reachability(), NetworkReachability::None);
    EXPECT_TRUE(Run("wait frames 2\nreachability carrier\n")) << runner.Message();
    EXPECT_EQ(rt.device().Reachability(), NetworkReachability::Carrier);
}

TEST_F(ScriptRunnerTest, TimeWaitsCountGameAndRealSecondsAndEndStopsEarly) {
    int before = static_cast<int>(rt.clock().frameCount());
    EXPECT_TRUE(Run("wait seconds 0.5\n"));
    // At 60 frames a second, half a second is 30 frames.
    EXPECT_EQ(rt.clock().frameCount() - before, 30);
    // Game time stands still from here on, so a wait can finish only by real time: 0.25 s is 15
    // frames. The count also shows that the 100 frames after the end command were not run.
    rt.clock().SetTimeScale(0);
    before = static_cast<int>(rt.clock().frameCount());
    EXPECT_TRUE(Run("wait realtime 0.25\nend\nwait frames 100\n"));
    EXPECT_EQ(rt.clock().frameCount() - before, 15);
    EXPECT_NE(runner.Message().find("ended at line 2"), std::string::npos);
}

TEST_F(ScriptRunnerTest, TouchesOnWidgetsAndSwipesInjectOnePhasePerFrame) {
    std::string error;
    ASSERT_TRUE(runner.LoadText("wait active \"Canvas/Menu\"\nswipe 1 on \"Canvas/Menu/Play\" 40 0 4\n", "t.script", error));
    std::vector<TouchPhase> phases;
    std::vector<float> xs;
    // This loop is written out because the touch has to be read after every frame, which the
    // shared helper gives no chance to do.
    for (int i = 0; i < 60 && !runner.Finished(); ++i) {
        runner.Tick();
        rt.Step();
        if (Input::touchCount() > 0) {
            phases.push_back(Input::GetTouch(0).phase);
            xs.push_back(Input::GetTouch(0).position.x);
        }
    }
    // The script can finish before the frame that shows the finger lifting, so one more frame is
    // stepped. If that phase was already seen there is no touch left, and nothing is added.
    rt.Step();
    if (Input::touchCount() > 0) phases.push_back(Input::GetTouch(0).phase);
    ASSERT_FALSE(runner.Failed()) << runner.Message();
    // A swipe over 4 frames makes one touch down, four moves and one lift, 6 phases in all.
    std::vector<TouchPhase> expected{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved,
                                     TouchPhase::Moved, TouchPhase::Ended};
    EXPECT_EQ(phases, expected);
    // Guards the reading of entry 4 below. The extra frame records a phase but no position, so
    // there may be one entry fewer than there are phases.
    ASSERT_GE(xs.size(), 5u);
    // The button is centred on a screen 1280 wide, so the swipe starts at 640 and ends 40 further
    // on.
    EXPECT_FLOAT_EQ(xs[0], 640);
    EXPECT_FLOAT_EQ(xs[4], 680);
}

TEST_F(ScriptRunnerTest, PathsFindRootsThenChildrenInactiveOnesToo) {
    // No frame has been stepped, so the menu is still hidden and the search has to look through
    // inactive objects.
    EXPECT_EQ(ScriptRunner::FindByPath(rt, "Canvas/Menu/Play")->GetName(), "Play");
    // Slashes at either end are ignored.
    EXPECT_EQ(ScriptRunner::FindByPath(rt, "/Canvas/Menu/"), menu);
    // A path must name each level; the button lies under the menu and not directly under the
    // canvas.
    EXPECT_EQ(ScriptRunner::FindByPath(rt, "Canvas/Play"), nullptr);
    EXPECT_EQ(ScriptRunner::FindByPath(rt, ""), nullptr);
}

}  // namespace

namespace {

TEST_F(ScriptRunnerTest, CallsChecksOfPositionsAndTheStoredSaveDocument) {
    // The saved document is one JSON string under a single settings key. Its members are numbers,
    // lists and objects, so the checks below cover nested values too.
    rt.settings().SetString("LocalGameData", R"({"money": 250, "_lastestPlayerLoc": [{"x": 1, "y": 2, "z": 3}, {"x": 0, "y": 90, "z": 0}],
                                                 "_missions": {"keys": [1], "values": [3]}})");
    // The director starts at the origin, so moving by 2.5 puts it at x = 2.5.
    EXPECT_TRUE(Run(R"(
        call "Director" Tests.Input.Director MoveBy 2.5
        check position "Director" [2.5, 0, 0] 0.001
        check saved money 250
        check saved _lastestPlayerLoc [{"x": 1, "y": 2, "z": 3}, {"x": 0, "y": 90, "z": 0}]
        check saved _missions {"keys": [1], "values": [3]}
        check stored LocalGameData
        check nostored firebase_user_id
    )")) << runner.Message();
    EXPECT_FLOAT_EQ(director->moved, 2.5f);
    struct Case {
        const char* script;
        const char* fragment;
    };
    // The first case is 0.5 off with 0.1 allowed. The others keep apart a wrong value, a missing
    // member, a missing object and a missing key, so a script's author can tell which it was.
    const Case cases[] = {
        {"check position \"Director\" [2, 0, 0] 0.1\n", "it is at [2.5, 0, 0], 0.5 away"},
        {"check saved money 300\n", "the stored value is 250"},
        {"check saved coins 1\n", "the stored document has no member 'coins'"},
        {"call \"Nobody\" Tests.Input.Director MoveBy 1\n", "no object at \"Nobody\""},
        {"check nostored LocalGameData\n", "the settings store holds \"LocalGameData\""},
        {"check stored firebase_user_id\n", "nothing is stored under \"firebase_user_id\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_FALSE(Run(c.script));
        EXPECT_NE(runner.Message().find(c.fragment), std::string::npos) << runner.Message();
    }
    // With the whole document gone the message has to name the key, not the member that was asked
    // for.
    rt.settings().DeleteKey("LocalGameData");
    EXPECT_FALSE(Run("check saved money 250\n"));
    EXPECT_NE(runner.Message().find("nothing is stored under LocalGameData"), std::string::npos) << runner.Message();
}

TEST_F(ScriptRunnerTest, SteeringTurnsAndClimbsTowardTheTargetThenLetsGoOfTheKeys) {
    GameObject* glider = rt.CreateGameObject("Glider", rt.GetSceneByName("main"));
    glider->AddComponent<Glider>();
    GameObject* target = rt.CreateGameObject("Target", rt.GetSceneByName("main"));
    // Behind and to the left, and higher: a half turn with a climb.
    target->transform()->SetPosition({-400, 60, -300});
    // The target is 500 units away on the ground and the glider flies 30 a second, so 3000 frames,
    // or 50 s, leave ample room for the turn. The helper's 4000 lie above that, so the script's
    // own limit would end the run first.
    EXPECT_TRUE(Run("steer \"Glider\" toward \"Target\" 20 3000\n", 4000)) << runner.Message();
    // One unit more than the script asks for, as slack; a single frame moves the glider half a
    // unit.
    EXPECT_LE(Vector3::Distance(glider->transform()->position(), target->transform()->position()), 21.0f);
    // The helper stops without stepping after the last tick, so it takes this frame for the
    // released keys to reach the input.
    rt.Step();
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow})
        EXPECT_FALSE(Input::GetKey(k)) << "a steering key is still held";

    target->transform()->SetPosition({5000, 0, 0});
    // 30 frames cover about 15 units, far too little for a target thousands away, so this must
    // time out.
    EXPECT_FALSE(Run("steer \"Glider\" toward \"Target\" 20 30\n"));
    EXPECT_NE(runner.Message().find("from \"Target\" after 30 frames"), std::string::npos) << runner.Message();
    rt.Step();
    for (KeyCode k : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow})
        EXPECT_FALSE(Input::GetKey(k)) << "a failed steer lets go too";
    EXPECT_FALSE(Run("steer \"Glider\" toward \"Nowhere\"\n"));
    EXPECT_NE(runner.Message().find("no object at \"Nowhere\""), std::string::npos) << runner.Message();
}

TEST_F(ScriptRunnerTest, PositionsInAnotherObjectsFrameAndHeadingsTowardAnObject) {
    // A marker turned a quarter to the right: its forward is world +x, its right world -z.
    GameObject* marker = rt.CreateGameObject("Marker");
    marker->transform()->SetPosition({10, 2, 0});
    marker->transform()->SetEulerAngles({0, 90, 0});
    // The director is 11 along x and 11 along z from the marker. In the marker's frame that is 11
    // to the left and 11 ahead, hence [-11, 0, 11].
    director->transform()->SetPosition({21, 2, 11});
    // A heading of 225 degrees looks along -x and -z, straight at the marker. The marker itself
    // faces 90 while the director lies at 45, which gives the 45 degrees checked below.
    director->transform()->SetEulerAngles({0, 225, 0});
    EXPECT_TRUE(Run(R"(
        check position "Director" [-11, 0, 11] 0.001 from "Marker"
        check heading "Director" "Marker" 0 0.01
        check heading "Marker" "Director" 45 0.01
    )")) << runner.Message();
    struct Case {
        const char* script;
        const char* fragment;
    };
    // Messages give world coordinates. In the first case 11 to the marker's right is z = -11, so
    // the expected place is [21, 2, -11], and the director at z = 11 is 22 away from it.
    const Case cases[] = {
        {"check position \"Director\" [11, 0, 11] 0.1 from \"Marker\"\n", "22 away from [21, 2, -11]"},
        {"check position \"Director\" [0, 0, 0] 0.1 from \"Nobody\"\n", "no object at \"Nobody\""},
        {"check heading \"Marker\" \"Director\" 180 1\n", "the heading is 45 degrees off the direction to \"Director\""},
        {"check heading \"Director\" \"Nobody\" 0 1\n", "no object at \"Nobody\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_FALSE(Run(c.script));
        EXPECT_NE(runner.Message().find(c.fragment), std::string::npos) << runner.Message();
    }
    std::string error;
    // A wrong word or a missing number is found on loading, while an object that doesn't exist is
    // reported only when the command runs.
    EXPECT_FALSE(runner.LoadText("check position \"Director\" [1, 2, 3] 0.1 of \"Marker\"\n", "t.script", error));
    EXPECT_NE(error.find("usage: check position PATH [X, Y, Z] TOLERANCE [from PATH]"), std::string::npos) << error;
    EXPECT_FALSE(runner.LoadText("check heading \"Director\" \"Marker\" 0\n", "t.script", error));
    EXPECT_NE(error.find("usage: check heading PATH TARGET DEGREES TOLERANCE"), std::string::npos) << error;
}

TEST_F(ScriptRunnerTest, ASeedHeaderNamesAFileBesideTheScriptAndRestartHandsOver) {
    std::string error;
    ASSERT_TRUE(runner.LoadText("# A run from saved progress.\n# seed: progress.json\nwait frames 1\n", "dir/t.script", error))
        << error;
    // The name is taken relative to the script's own folder.
    EXPECT_EQ(runner.seedFile(), "dir/progress.json");
    ASSERT_TRUE(runner.LoadText("wait frames 1\n# seed: late.json\n", "t.script", error)) << error;
    EXPECT_EQ(runner.seedFile(), "") << "only among the header lines";

    // The host sees the request, starts a new runtime and hands it over; the script goes on there.
    ASSERT_TRUE(runner.LoadText("restart\nwait active \"Fresh\" 2\n", "t.script", error)) << error;
    // One tick is enough to raise the request. The script is not finished then; it waits for the
    // host to hand over a runtime.
    runner.Tick();
    ASSERT_TRUE(runner.RestartRequested());
    EXPECT_FALSE(runner.Finished());
    Runtime next{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    next.CreateScene("next");
    next.CreateGameObject("Fresh");
    // Taking the new runtime clears the request, and the script goes on with the command after the
    // restart instead of starting over.
    runner.Rebind(next);
    EXPECT_FALSE(runner.RestartRequested());
    // The object exists in the new runtime already, so the wait is met on the first tick without
    // stepping a frame.
    runner.Tick();
    EXPECT_TRUE(runner.Finished());
    EXPECT_FALSE(runner.Failed()) << runner.Message();
}

}  // namespace

/*
 * Runs animator state machines and the simple clip player, and checks states, transitions, poses
 * and events at known times. SetUp builds a controller from JSON, hands it to the asset store and
 * attaches it to an Animator; a test then sets parameters, advances time and reads the current
 * state. Tests of the state machine advance the whole runtime by frames or seconds, while the
 * curve tests step the animator directly by an exact time. The registration at the end lets clip
 * events call StepCounter's methods by name.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"

using namespace Engine;

namespace {

// Gear: "Down" (1 s) and "Up" (2 s) by the bool "Gear"; "Land" from any state by a trigger, back to "Down"
// once it has played through; "Fast" is entered while the float "Speed" is above 5, blending for 0.5 s.
const char* kController = R"({"type": "Engine.AnimatorController", "fields": {
  "parameters": [{"name": "Gear", "type": "bool", "defaultBool": true}, {"name": "Land", "type": "trigger"},
                 {"name": "Speed", "type": "float"}, {"name": "Mode", "type": "int"}],
  "defaultState": "Down",
  "states": [{"name": "Up", "length": 2}, {"name": "Down", "length": 1, "loop": true},
             {"name": "Land", "length": 0.5}, {"name": "Fast", "length": 1, "speedParameter": "Speed"}],
  "transitions": [
    {"from": "Down", "to": "Up", "conditions": [{"parameter": "Gear", "mode": "ifNot"}]},
    {"from": "Up", "to": "Down", "conditions": [{"parameter": "Gear", "mode": "if"}]},
    {"from": "Any", "to": "Land", "conditions": [{"parameter": "Land", "mode": "if"}]},
    {"from": "Land", "to": "Down", "hasExitTime": true, "exitTime": 1},
    {"from": "Down", "to": "Fast", "duration": 0.5, "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 5},
                                                                     {"parameter": "Mode", "mode": "equals", "threshold": 2}]}
  ]}})";

struct AnimatorTest : ::testing::Test {
    // The lambda is called on the spot because a member initialiser needs one expression, and the
    // options must be set before the runtime is built.
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Animator* animator = nullptr;

    void SetUp() override {
        std::vector<std::string> errors;
        auto asset = rt.loader().BuildAsset(JsonValue::parse(kController), "gear.json", errors);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without its animator. The first loader error is printed as the reason.
        ASSERT_TRUE(asset) << (errors.empty() ? "" : errors.front());
        // The asset store takes ownership and the tests keep a plain pointer. The cast is
        // unchecked and relies on the "type" given in the JSON.
        auto* controller = static_cast<AnimatorController*>(rt.assets().Add("assets/gear.json", std::move(asset)));
        rt.CreateScene("t");
        GameObject* go = rt.CreateGameObject("Plane");
        animator = go->AddComponent<Animator>();
        animator->controller = controller;
    }
    // During a blend this is still the state being left: the target is read with
    // GetNextAnimatorStateInfo.
    std::string State() const { return animator->GetCurrentAnimatorStateInfo().name; }
};

TEST_F(AnimatorTest, BoolTransitionsBothWays) {
    rt.Step();
    // "Up" is listed first, so this shows that defaultState decides where the machine starts. Gear
    // defaults to true, which keeps it there.
    EXPECT_EQ(State(), "Down");
    EXPECT_TRUE(animator->GetBool("Gear"));
    animator->SetBool("Gear", false);
    rt.Step();
    EXPECT_EQ(State(), "Up");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Up"));
    rt.StepFrames(30);
    // Thirty frames of 1/60 s are 0.5 s, a quarter of the 2 s state.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 0.01f);
    animator->SetBool("Gear", true);
    rt.Step();
    EXPECT_EQ(State(), "Down");
}

TEST_F(AnimatorTest, TriggerFiresOnceAndExitTimeReturns) {
    // Set before the first step: the trigger has to be kept until the machine runs.
    animator->SetTrigger("Land");
    rt.Step();
    EXPECT_EQ(State(), "Land");
    // Consumed: the any-state transition does not re-enter Land.
    EXPECT_FALSE(animator->GetBool("Land"));
    rt.StepFrames(20);  // 0.33 s of a 0.5 s state
    EXPECT_EQ(State(), "Land");
    // Brings the total to 32 frames, about 0.53 s, which is past the end of the 0.5 s state, so
    // the exit-time transition fires without any condition.
    rt.StepFrames(12);
    EXPECT_EQ(State(), "Down");
}

TEST_F(AnimatorTest, AllConditionsMustHoldAndDurationBlends) {
    // Speed is above its threshold of 5, but Mode is still at its default, and a transition needs
    // all its conditions.
    animator->SetFloat("Speed", 6);
    rt.Step();
    EXPECT_EQ(State(), "Down") << "Mode is not 2 yet";
    animator->SetInteger("Mode", 2);
    rt.Step();
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_EQ(State(), "Down");
    EXPECT_EQ(animator->GetNextAnimatorStateInfo().name, "Fast");
    // Thirty frames are the 0.5 s that the blend lasts; only at its end does "Fast" become the
    // current state.
    rt.StepFrames(30);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(State(), "Fast");
    // The state runs at its speed parameter: 6 x per second over a 1 s clip.
    float before = animator->GetCurrentAnimatorStateInfo().normalizedTime;
    rt.StepFrames(6);
    // Six frames are 0.1 s, and at six times the speed that is 0.6 of the 1 s clip.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime - before, 0.6f, 0.02f);
}

TEST_F(AnimatorTest, UnknownParameterWarnsOnceAndDoesNothing) {
    auto sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle(sink);
    animator->SetBool("Flaps", true);
    animator->SetBool("Flaps", true);
    animator->SetTrigger("Sit");
    EXPECT_FALSE(animator->GetBool("Flaps"));
    // One warning for each unknown name: the second "Flaps" adds none, nor does reading it, which
    // simply gives false. "Sit" makes the second.
    EXPECT_EQ(sink->Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "'Flaps'"));
    rt.Step();
    EXPECT_EQ(State(), "Down");
}

TEST_F(AnimatorTest, UpdateModesFollowTheirClocks) {
    // Gear is true by default, which would send the machine from "Up" back to "Down" on the first
    // step.
    animator->SetBool("Gear", false);  // stay in "Up"
    animator->Play("Up");
    rt.clock().SetTimeScale(0);
    rt.StepFrames(30);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0) << "scaled time stands still";
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    rt.StepFrames(60);
    // Sixty frames are 1 s of real time, half of the 2 s state, although the time scale is still
    // 0.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.01f);
    rt.clock().SetTimeScale(1);
    animator->updateMode = AnimatorUpdateMode::AnimatePhysics;
    // Playing the state it is already in starts it again from 0; without that, the check below
    // would begin at 0.5.
    animator->Play("Up");
    rt.StepFrames(60);  // 50 fixed steps of 0.02 s
    // The tolerance allows for one fixed step more or less: 0.02 s of a 2 s state is 0.01.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 0.011f);
}

TEST_F(AnimatorTest, TheClipPlayerPlaysOnDemandUntilItsClipHasRun) {
    GameObject* canopy = rt.CreateGameObject("Canopy");
    auto* clip = canopy->AddComponent<Animation>();
    clip->clipLength = 0.5f;
    // The curve runs over the clip's normalised time, so its end at 1 is reached after 0.5 s, and
    // 0.25 s gives a scale of 1.
    clip->scale = Curve({{0, 0, 2, 2}, {1, 2, 2, 2}});  // grows to twice its size
    rt.StepFrames(5);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FLOAT_EQ(canopy->transform()->localScale().x, 1) << "untouched until played";
    clip->Play();
    // Play applies the first pose at once, without waiting for a step, so the scale drops from 1
    // to the curve's starting value.
    EXPECT_FLOAT_EQ(canopy->transform()->localScale().x, 0);
    rt.StepSeconds(0.25);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_NEAR(canopy->transform()->localScale().y, 1, 0.05f);
    // The total of 0.55 s is past the clip's end at 0.5 s.
    rt.StepSeconds(0.3);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_FLOAT_EQ(canopy->transform()->localScale().z, 2) << "the last pose stays";
    // A looping clip plays until stopped; a scene can start one at its first frame.
    GameObject* flag = rt.CreateGameObject("Flag");
    // The object is off while its clip is set up, so playAutomatically and loop already hold their
    // values when it is switched on.
    flag->SetActive(false);
    auto* wave = flag->AddComponent<Animation>();
    wave->loop = true;
    wave->playAutomatically = true;
    flag->SetActive(true);
    rt.StepSeconds(3);
    EXPECT_TRUE(wave->isPlaying());
    // A looping clip's time wraps round, so it stays small after 3 s of play.
    EXPECT_LT(wave->time(), 1.0f);
    wave->Stop();
    EXPECT_FALSE(wave->isPlaying());
}

// Counts the animation events that reach it and the constant each carried.
class StepCounter : public Component {
public:
    // Step and Say write to separate lists, so the order between the two kinds of event is not
    // compared.
    std::vector<float> feet;
    std::vector<std::string> calls;
    void Step(float side) { feet.push_back(side); }
    void Say(std::string what) { calls.push_back(what); }
};

TEST_F(AnimatorTest, EventsCallOperationsOfTheAnimatedObjectAsTheClipPassesThem) {
    std::vector<std::string> errors;
    // No defaultState is given, so the machine starts in its only state. The events are not listed
    // in order of time, and "Dance" names an operation that StepCounter does not register.
    auto asset = rt.loader().BuildAsset(JsonValue::parse(R"({"type": "Engine.AnimatorController", "fields": {
      "parameters": [{"name": "Pace", "type": "float", "defaultFloat": 1}],
      "states": [{"name": "Walk", "length": 1, "loop": true, "speedParameter": "Pace", "events": [
                   {"time": 0.25, "function": "Step", "floatParameter": -1}, {"time": 0.75, "function": "Step", "floatParameter": 1},
                   {"time": 0.5, "function": "Say", "stringParameter": "half"}, {"time": 0.9, "function": "Dance"}]}]}})"),
                                        "walk.json", errors);
    ASSERT_TRUE(asset) << (errors.empty() ? "" : errors.front());
    auto* walk = static_cast<AnimatorController*>(rt.assets().Add("assets/walk.json", std::move(asset)));
    GameObject* go = rt.CreateGameObject("Walker");
    // The counter sits on the same object as the Animator, which is where the events look for
    // their operations.
    auto* counter = go->AddComponent<StepCounter>();
    auto* a = go->AddComponent<Animator>();
    a->controller = walk;
    auto sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle(sink);
    rt.StepSeconds(2.0);
    // Two seconds are two laps of the 1 s clip, and each lap passes -1 at 0.25 and then 1 at 0.75.
    EXPECT_EQ(counter->feet, (std::vector<float>{-1, 1, -1, 1}));
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"half", "half"}));
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1u) << "an unknown operation warns once";
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "'Dance'"));
    // A clip standing still calls nothing; one played four times as fast in a frame calls each pass.
    a->SetFloat("Pace", 0);
    rt.StepSeconds(1.0);
    // Still the four calls of the first two laps.
    EXPECT_EQ(counter->feet.size(), 4u);
    a->SetFloat("Pace", 240);
    rt.Step();
    // At 240 times the speed, one frame of 1/60 s covers 4 laps. Each lap has two "Step" events,
    // so 8 calls join the earlier 4.
    EXPECT_EQ(counter->feet.size(), 12u);
}

// "Fold" (2 s, not looping) turns "Leg" from 0 to 90 degrees about x, keyed at 0, 0.5 and 1, moves
// "Leg/Foot" down a metre and names a child that is not there; "Stowed" holds the leg at 90 and is
// cross-faded to over 2 s by the bool "Stow".
const char* kFold = R"({"type": "Engine.AnimatorController", "fields": {
  "parameters": [{"name": "Rate", "type": "float", "defaultFloat": 1}, {"name": "Stow", "type": "bool"}],
  "states": [{"name": "Fold", "length": 2, "speedParameter": "Rate", "curves": [
               {"path": "Leg", "property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]},
                 {"time": 0.5, "value": [45, 0, 0]}, {"time": 1, "value": [90, 0, 0]}]},
               {"path": "Leg/Foot", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]},
                 {"time": 1, "value": [0, -1, 0]}]},
               {"path": "Ghost", "keys": [{"time": 0, "value": [10, 0, 0]}]}]},
             {"name": "Stowed", "length": 1, "loop": true, "curves": [
               {"path": "Leg", "keys": [{"time": 0, "value": [90, 0, 0]}]}]}],
  "transitions": [{"from": "Fold", "to": "Stowed", "duration": 2, "conditions": [{"parameter": "Stow", "mode": "if"}]}]}})";

// Replaces the controller with one that has curves and builds the children they name. The sink is
// attached for the whole test, so it also catches the warning about the missing child.
struct AnimatorCurveTest : AnimatorTest {
    Transform* leg = nullptr;
    Transform* foot = nullptr;
    std::shared_ptr<CapturingLogSink> sink = std::make_shared<CapturingLogSink>();
    Log::SinkHandle handle{sink};

    void SetUp() override {
        // The base version runs first because it creates the animator, whose controller is then
        // replaced before any time has passed.
        AnimatorTest::SetUp();
        std::vector<std::string> errors;
        auto asset = rt.loader().BuildAsset(JsonValue::parse(kFold), "fold.json", errors);
        ASSERT_TRUE(asset) << (errors.empty() ? "" : errors.front());
        animator->controller = static_cast<AnimatorController*>(rt.assets().Add("assets/fold.json", std::move(asset)));
        // Curve paths are made of object names below the animator's object, so "Leg" and
        // "Leg/Foot" must match these names and this nesting.
        leg = rt.CreateGameObject("Leg")->transform();
        leg->SetParent(animator->transform(), false);
        foot = rt.CreateGameObject("Foot")->transform();
        foot->SetParent(leg, false);
    }
    // The angle to the unturned pose has no sign: a turn of -45 degrees would also read as 45.
    float LegAngle() const { return Quaternion::Angle(leg->localRotation(), Quaternion::Identity()); }
};

TEST_F(AnimatorCurveTest, CurvesAreSampledAtTheStatesTimeAndHoldTheirEnds) {
    struct Case {
        float seconds;  // total time played
        float angle;
        float footY;
    };
    // Half a second is 0.25 of the 2 s state, midway between the keys at 0 and 0.5, hence 22.5
    // degrees. At 3 s the time is past the end, and the last keys hold because the state does not
    // loop.
    const Case cases[] = {{0, 0, 0}, {0.5f, 22.5f, -0.25f}, {1, 45, -0.5f}, {2, 90, -1}, {3, 90, -1}};
    float played = 0;
    for (const Case& c : cases) {
        // The cases give total times, so only the difference is played. The first one steps by 0,
        // which must still apply the starting pose.
        animator->Step(c.seconds - played);
        played = c.seconds;
        EXPECT_NEAR(LegAngle(), c.angle, 0.01f) << "at " << c.seconds << " s";
        EXPECT_NEAR(foot->localPosition().y, c.footY, 1e-4f) << "at " << c.seconds << " s";
    }
    // The missing child is reported once, by its path, and harms nothing else.
    EXPECT_EQ(sink->Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "'Ghost'"));
}

TEST_F(AnimatorCurveTest, ANegativeSpeedPlaysBackwardsAndStopsAtTheStart) {
    animator->Step(2);
    animator->SetFloat("Rate", -1);
    animator->Step(0.5f);
    // From the end at 2 s, half a second backwards leads to 1.5 s, which is 0.75 of the state and
    // 67.5 degrees.
    EXPECT_NEAR(LegAngle(), 67.5f, 0.01f);
    animator->Step(5);
    EXPECT_NEAR(LegAngle(), 0, 0.01f);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);
    // Stopped at the start, not below it: playing forward again folds from there.
    animator->SetFloat("Rate", 1);
    animator->Step(1);
    // If the time had run on below the start, it would now be 1.5 - 5 + 1 = -2.5 s, and the leg
    // would still be at 0.
    EXPECT_NEAR(LegAngle(), 45, 0.01f);
}

TEST_F(AnimatorCurveTest, ATransitionCrossFadesThePoses) {
    animator->SetBool("Stow", true);
    animator->Step(0);  // enters the 2 s transition with the leg at 0
    animator->Step(1);  // "Fold" at 45 degrees, half way to "Stowed"'s 90
    EXPECT_TRUE(animator->IsInTransition());
    // "Fold" keeps playing during the blend, so its pose after 1 s is mixed in equal parts with
    // the other: 67.5 degrees.
    EXPECT_NEAR(LegAngle(), (45.0f + 90) / 2, 0.01f);
    // Makes 2.5 s in all, which is more than the 2 s the blend lasts.
    animator->Step(1.5f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_NEAR(LegAngle(), 90, 0.01f);
}

}  // namespace

// Ties the names that clip events carry in "function" to the methods. A new event in the JSON
// needs its operation listed here, or it ends in a warning as "Dance" does.
AERO_TYPE(StepCounter, "Tests.Render.StepCounter", Engine::Component) {
    t.Operation("Step", &StepCounter::Step);
    t.Operation("Say", &StepCounter::Say);
}

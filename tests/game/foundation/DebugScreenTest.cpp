/*
 * Tests a hidden way into a debug panel and the operations the panel offers. Quick taps open a
 * touch keyboard, and a confirmed code shows the panel, lowers the graphics tier or removes the
 * stored save. The fixture builds a bare runtime with a game clock, and its helpers step frames so
 * that reactions happen before the checks. Later tests call the panel directly and read the effect
 * from the clock, save, pilot or a recording mission.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/input/InputState.h"
#include "engine/ui/TouchScreenKeyboard.h"
#include "game/foundation/DebugHUD.h"
#include "game/foundation/EnableDebugHUD.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterMovement.h"
#include "sdk/bridge/JavaVm.h"
#include "tests/support/IdleMission.h"

using Engine::TouchScreenKeyboard;
using Foundation::DebugHUD;
using Foundation::EnableDebugHUD;
using Foundation::SaveData;

namespace {

// A running mission that only records how it was ended.
class FinishRecorder : public TestSupport::IdleMission {
public:
    // One entry per call, with the arguments in the order succeed, checkPlayer, playEndSound, so a
    // test can check how often and in what way the mission was ended.
    std::vector<std::vector<bool>> finishes;
    void FinishMission(bool succeed, bool checkPlayer, bool playEndSound) override {
        finishes.push_back({succeed, checkPlayer, playEndSound});
    }
};

}  // namespace

AERO_TYPE(FinishRecorder, "Tests.DebugScreen.FinishRecorder", TestSupport::IdleMission) {}

namespace {

struct DebugScreenTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    Engine::Scene* scene = nullptr;
    EnableDebugHUD* area = nullptr;
    DebugHUD* panel = nullptr;
    Engine::GameObject* hud = nullptr;

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        // No project is loaded, so the tag that AddPilot puts on its object is registered by hand.
        rt.project().tags.insert("Player");
        scene = rt.CreateScene("menu");
        // The game clock the taps are timed by.
        rt.CreateGameObject("Globals", scene)->AddComponent<Game::Core::GlobalVariables>();
        area = rt.CreateGameObject("Tap Area", scene)->AddComponent<EnableDebugHUD>();
        Engine::GameObject* holder = rt.CreateGameObject("Debug", scene);
        panel = holder->AddComponent<DebugHUD>();
        hud = rt.CreateGameObject("Panel", scene);
        panel->hud = hud;
    }
    // Stderr logging is a static switch outside the fixture's runtime, so it is turned back on for
    // the tests that run afterwards.
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }

    Engine::InputState& input() { return rt.System<Engine::InputState>(); }

    // Lets `gap` seconds of game time pass (in binary-exact frames where it can), then taps.
    void TapAfter(double gap) {
        // A gap of 1.0 becomes four steps of 0.25, and 0.49 becomes 0.25 and about 0.24. The small
        // tolerance keeps a rounding remainder from adding a tiny extra frame.
        while (gap > 0.25 + 1e-9) {
            rt.Step(0.25);
            gap -= 0.25;
        }
        if (gap > 0) rt.Step(gap);
        Engine::PointerEventData data;
        area->OnPointerClick(data);
    }

    // A keyboard as the area opens it, closed by the player with `text` typed.
    void Answer(const std::string& text, bool confirm) {
        area->t = TouchScreenKeyboard::Open("");
        rt.Step();
        input().TypeText(text);
        Engine::KeyCode key = confirm ? Engine::KeyCode::Return : Engine::KeyCode::Escape;
        input().KeyDown(key);
        input().KeyUp(key);
        // The area is not called directly here and can react only as the runtime steps, so frames
        // have to pass before callers check anything.
        rt.StepFrames(3);
    }

    Engine::GameObject* AddPilot(Engine::Vector3 at = {}) {
        Engine::GameObject* pilot = rt.CreateGameObject("Pilot", scene);
        pilot->SetTag("Player");
        pilot->transform()->SetPosition(at);
        pilot->AddComponent<Game::Core::CharacterMovement>();
        return pilot;
    }
};

// The limit is exclusive: a gap of exactly 0.5 leaves the count at 0, while 0.49 raises it to 1.
TEST_F(DebugScreenTest, AQuickTapIsUnderHalfASecondOfGameTimeAfterThePrevious) {
    struct Case {
        double gap;
        int count;
    };
    // Half a second first, while the clock still stands on exact binary fractions.
    const Case cases[] = {{0.5, 0}, {0.49, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        TapAfter(1.0);
        ASSERT_EQ(area->j, 0) << "a slow tap starts the count";
        TapAfter(c.gap);
        EXPECT_EQ(area->j, c.count);
        EXPECT_FALSE(area->t);
    }
}

// The slow first tap counts as 0, so twenty quick ones must follow it, twenty-one taps in all.
// Opening the keyboard sets the count back to 0.
TEST_F(DebugScreenTest, TheKeyboardOpensOnTheTwentiethQuickTapAfterASlowOne) {
    TapAfter(1.0);
    for (int tap = 1; tap <= 19; ++tap) TapAfter(0.25);
    EXPECT_EQ(area->j, 19);
    EXPECT_FALSE(area->t) << "nineteen quick taps open nothing";
    // A pause of half a second starts again from zero.
    TapAfter(0.5);
    EXPECT_EQ(area->j, 0);
    for (int tap = 1; tap <= 19; ++tap) TapAfter(0.49);
    EXPECT_FALSE(area->t);
    TapAfter(0.49);
    ASSERT_TRUE(area->t);
    EXPECT_TRUE(area->t->active());
    EXPECT_EQ(area->t->text(), "");
    EXPECT_EQ(area->j, 0);
    EXPECT_TRUE(TouchScreenKeyboard::visible());
}

TEST_F(DebugScreenTest, OnlyAConfirmedCodeTypedExactlyActs) {
    // Both stored keys must exist before the first case, because each case that does not wipe
    // checks that they are still there.
    SaveData::instance()->SetMoney(1234);
    rt.settings().SetString("firebase_user_id", "user-1");
    rt.StepFrames(2);
    ASSERT_FALSE(hud->activeSelf()) << "the panel hides after its first frame";
    auto* globals = Game::Core::GlobalVariables::FindInstance();

    struct Case {
        const char* text;
        bool confirm;
        bool shown, wiped, weak;
    };
    // The first seven rows must change nothing: wrong letter case, a trailing space, a right code
    // that was cancelled, an empty text. The wiping row has to stay last, since the loop does not
    // put the user id back and a later row would find it missing.
    const Case cases[] = {
        {"59Melons", true, false, false, false},  {"59melons ", true, false, false, false},
        {"59melons", false, false, false, false}, {"WIPESAVES", true, false, false, false},
        {"wipesaves", false, false, false, false}, {"miniGFX", true, false, false, false},
        {"", true, false, false, false},           {"59melons", true, true, false, false},
        {"minigfx", true, false, false, true},     {"wipesaves", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.confirm ? " confirmed" : " cancelled"));
        hud->SetActive(false);
        Answer(c.text, c.confirm);
        EXPECT_EQ(hud->activeSelf(), c.shown);
        EXPECT_EQ(globals->veryLow, c.weak);
        EXPECT_EQ(rt.settings().HasKey("firebase_user_id"), !c.wiped);
        EXPECT_EQ(rt.settings().HasKey(SaveData::StorageKey), !c.wiped);
        if (c.confirm) {
            EXPECT_FALSE(area->t) << "a confirmed keyboard is forgotten";
        } else {
            ASSERT_TRUE(area->t) << "a cancelled one stays, never read";
            EXPECT_EQ(area->t->status(), TouchScreenKeyboard::Status::Canceled);
        }
        if (c.weak) {
            EXPECT_EQ(SaveData::instance()->graphicsTier(), 1);
            EXPECT_NE(rt.settings().GetString(SaveData::StorageKey).find("\"_graphicsTier\":1"), std::string::npos);
        }
        // Cleared by hand so that the wipesaves row, which expects false, does not inherit the
        // flag from minigfx.
        globals->veryLow = false;
    }
    // The wipe leaves the game running on what it holds, and tells the player to restart.
    EXPECT_EQ(SaveData::instance()->money(), 1234);
    const auto& toasts = rt.System<Sdk::Bridge::JavaVm>().Toasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts.front(), EnableDebugHUD::RestartToast);
    auto showing = rt.System<Sdk::Bridge::JavaVm>().ShowingToast();
    ASSERT_TRUE(showing.has_value());
    EXPECT_EQ(showing->seconds, 10);
}

TEST_F(DebugScreenTest, TheCodesAreSettingsAndThePanelIsFoundOnAnInactiveObject) {
    area->showHudCode = "open sesame";
    panel->gameObject()->SetActive(false);
    // No frame has run yet, so the hide that follows the panel's first frame has not happened and
    // the object is switched off by hand.
    hud->SetActive(false);
    Answer("59melons", true);
    EXPECT_FALSE(hud->activeSelf());
    Answer("open sesame", true);
    EXPECT_TRUE(hud->activeSelf());
}

// The offset is 24 times the value without clamping, so -1 gives -24 and 2 gives 48. Scale and
// speed clamp the value to 0..1 first: 0.5 gives 1 + 0.5 * 7 = 4.5 and 5 + 0.5 * 495 = 252.5,
// while 2 gives the same 8 and 500 as 1.
TEST_F(DebugScreenTest, SlidersMapZeroToOneOntoTheirRanges) {
    auto* cycle = rt.CreateGameObject("Time Cycle", scene)->AddComponent<Foundation::TimeCycle>();
    auto* movement = AddPilot()->GetComponent<Game::Core::CharacterMovement>();
    struct Case {
        float value;
        float offset, scale, speed;
    };
    const Case cases[] = {
        {0, 0, 1, 5},          {0.5f, 12, 4.5f, 252.5f}, {1, 24, 8, 500},
        {-1, -24, 1, 5},       {2, 48, 8, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // A non-zero value is planted so that the reset made by SetTimeOffset can be seen.
        cycle->lastTime = 5;
        panel->SetTimeOffset(c.value);
        EXPECT_FLOAT_EQ(cycle->timeOffset, c.offset);
        EXPECT_EQ(cycle->lastTime, 0);
        panel->SetTimeScale(c.value);
        EXPECT_FLOAT_EQ(rt.clock().timeScale(), c.scale);
        panel->SetPlayerSpeed(c.value);
        EXPECT_FLOAT_EQ(movement->speed, c.speed);
    }
}

TEST_F(DebugScreenTest, CoinsAreStoredAndTheJumpLiftsThePilot) {
    SaveData::instance()->SetMoney(50);
    panel->GiveMoney();
    EXPECT_EQ(SaveData::instance()->money(), 10050);
    EXPECT_NE(rt.settings().GetString(SaveData::StorageKey).find("\"_money\":10050"), std::string::npos);
    Engine::GameObject* pilot = AddPilot({3, 2, -7});
    panel->Jump();
    // Only the height changes, by 250: from 2 to 252.
    EXPECT_EQ(pilot->transform()->position(), Engine::Vector3(3, 252, -7));
}

TEST_F(DebugScreenTest, TheMarkerTourGoesFromOneToTwentyAndBackToOne) {
    std::vector<Engine::Transform*> markers;
    for (int id = 1; id <= DebugHUD::LastMarker; ++id) {
        Engine::GameObject* m = rt.CreateGameObject("Mission Marker " + std::to_string(id), scene);
        // Each marker has its own position and turns 30 degrees further than the last, so landing
        // at the wrong marker or ignoring its rotation gives a wrong place.
        m->transform()->SetPosition({id * 100.0f, 2, -id * 10.0f});
        m->transform()->SetRotation(Engine::Quaternion::Euler(0, id * 30.0f, 0));
        markers.push_back(m->transform());
    }
    Engine::GameObject* pilot = AddPilot();
    // One visit more than there are markers: the modulo makes the last visit expect marker 1
    // again, after which missinId stands at 2.
    for (int visit = 0; visit <= DebugHUD::LastMarker; ++visit) {
        Engine::Transform* m = markers[visit % DebugHUD::LastMarker];
        SCOPED_TRACE(m->gameObject()->GetName());
        panel->NextMission();
        // The pilot lands 12 units ahead of the marker and 12 to its left, measured along the
        // marker's own axes.
        const Engine::Vector3 expected = m->position() + m->forward() * 12 - m->right() * 12;
        EXPECT_LT(Engine::Vector3::Distance(pilot->transform()->position(), expected), 1e-3f);
    }
    EXPECT_EQ(panel->missinId, 2);
    // A marker that is not there (inactive, as those of missions without scenes) holds the tour.
    markers[1]->gameObject()->SetActive(false);
    const Engine::Vector3 before = pilot->transform()->position();
    panel->NextMission();
    EXPECT_EQ(panel->missinId, 2);
    EXPECT_EQ(pilot->transform()->position(), before);
}

TEST_F(DebugScreenTest, WithoutAPilotOrARunningMissionTheOperationsDoNothing) {
    // The marker exists, so only the absence of a pilot can keep missinId at 1.
    rt.CreateGameObject("Mission Marker 1", scene);
    panel->NextMission();
    panel->Jump();
    panel->SetPlayerSpeed(1);
    EXPECT_EQ(panel->missinId, 1) << "no pilot: the tour does not move on";
    panel->SetTimeOffset(0.5f);  // no time cycle

    auto* screen = rt.CreateGameObject("Mission Interface", scene)->AddComponent<Game::UI::MissionInterface>();
    screen->isInMission = true;
    panel->CompleteActiveMission();  // in a mission, but none runs
    auto* mission = rt.CreateGameObject("Mission", scene)->AddComponent<FinishRecorder>();
    // The flag and the mission are each tried alone before both are present, which shows that
    // ending a mission needs the two together.
    screen->isInMission = false;
    panel->CompleteActiveMission();
    EXPECT_TRUE(mission->finishes.empty()) << "outside a mission nothing ends";
    screen->isInMission = true;
    panel->CompleteActiveMission();
    ASSERT_EQ(mission->finishes.size(), 1u);
    EXPECT_EQ(mission->finishes.front(), (std::vector<bool>{true, false, true}));
}

}  // namespace

/*
 * Plays the consent flow from the first frame to the main menu against a scripted consent
 * platform. Two updates are asked for at the start, a form preload's and then the flow's own;
 * depending on the answers the flow ends at once, shows the game's screen, or goes through the
 * form routine, and every finished road starts the ads and pops the overlay. Scripts are set
 * before the frame that uses them, then `Build` creates the managers and frames are stepped.
 * Results are read from component state, analytics steps and captured log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMob_Manager.h"
#include "game/foundation/GlobalVariables.h"
#include "game/services/ClickLockManager.h"
#include "game/services/Personalisation.h"
#include "game/services/PersonalisationManager.h"
#include "game/services/PersonalisationManagerInteraction.h"
#include "game/ui/InterfaceSFX.h"
#include "tests/support/InterfaceSounds.h"
#include "game/ui/MenuInterface.h"
#include "sdk/consent/ConsentPlatform.h"
#include "tests/support/AdsSetup.h"
#include "tests/support/ReadyAnalytics.h"

using Sdk::Timing;
using Sdk::Consent::ConsentPlatform;
using Sdk::Consent::ConsentStatus;
using Sdk::Consent::FormError;
using Sdk::Consent::PrivacyOptionsRequirementStatus;
using Sdk::Consent::UpdateAnswer;

namespace {

Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

// The runtime is declared first because the platform reference is taken from it. The other
// pointers stay null until `Build` has run.
struct ConsentFlowTest : ::testing::Test {
    Engine::Runtime rt{Options()};
    ConsentPlatform& platform = rt.System<ConsentPlatform>();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};

    Foundation::GlobalVariables* globals = nullptr;
    Game::UI::MenuInterface* menu = nullptr;
    ClickLockManager* overlay = nullptr;
    Engine::Text* overlayLabel = nullptr;
    AdMob_Manager* ads = nullptr;
    PersonalisationManager* consent = nullptr;
    PersonalisationManagerInteraction* interaction = nullptr;
    Engine::GameObject* mainMenu = nullptr;
    Engine::GameObject* cover = nullptr;
    Engine::GameObject* screen = nullptr;
    Engine::GameObject* gameCanvas = nullptr;
    Engine::GameObject* privacyButton = nullptr;
    Engine::GameObject* skipButton = nullptr;

    void SetUp() override {
        // Many tests provoke errors deliberately; they are read from the captured records instead
        // of being printed. TearDown turns the output back on for later tests.
        Engine::Log::SetStderrEnabled(false);
        // The default is an immediate answer. Tests that need a late, manual or missing one change
        // the script before their frames run.
        platform.script.update.timing = Timing::AtOnce();
        rt.CreateScene("start");
        // Makes analytics ready in advance, so that the flow's steps can be read back by `Steps`.
        TestSupport::MakeFirebaseReady(rt);
    }
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }

    Engine::GameObject* Make(const char* name, bool active) {
        Engine::GameObject* go = rt.CreateGameObject(name);
        go->SetActive(active);
        return go;
    }

    // The first scene's managers and screens, in the scene's order.
    void Build(Engine::DevicePlatform device = Engine::DevicePlatform::Desktop) {
        // The ads manager's first frame comes before the menu's banner request.
        rt.project().executionOrder["AdMob_Manager"] = -5;
        Engine::DeviceProfile profile;
        profile.platform = device;
        // The device is set before the managers are created, so their first frames already see the
        // right platform.
        rt.device().ApplyProfile(profile);
        gameCanvas = Make("Game Canvas", true);
        globals = rt.CreateGameObject("Globals")->AddComponent<Foundation::GlobalVariables>();
        globals->canvases = {gameCanvas};
        // Menu hidden and cover shown is the state before the hand-over, which reverses both.
        mainMenu = Make("Main Menu", false);
        cover = Make("Cover", true);
        screen = Make("Consent Screen", false);
        menu = rt.CreateGameObject("Menu")->AddComponent<Game::UI::MenuInterface>();
        menu->mainMenu = mainMenu;
        menu->gameLoading = cover;
        menu->personalization = screen;
        overlay = rt.CreateGameObject("Click Lock")->AddComponent<ClickLockManager>();
        overlayLabel = rt.CreateGameObject("Label")->AddComponent<Engine::Text>();
        overlay->centerText = overlayLabel;
        skipButton = Make("Skip", false);
        overlay->skipOverlay = skipButton;
        ads = rt.CreateGameObject("Ads")->AddComponent<AdMob_Manager>();
        ads->platformAdData.AndroidAdData = TestSupport::AdsPlatformData({});
        // `Requests` counts the manager's debug lines, so without this its counts would be zero.
        ads->debugLogging = true;
        privacyButton = Make("Privacy", false);
        consent = rt.CreateGameObject("Consent")->AddComponent<PersonalisationManager>();
        consent->privacyOptions = privacyButton;
        interaction = rt.CreateGameObject("Consent Interaction")->AddComponent<PersonalisationManagerInteraction>();
    }

    // Returns false when the frame limit runs out first. The limit is in frames, so a test waiting
    // for a timeout has to choose it to suit the frame length.
    bool RunUntilMenu(int maxFrames = 100, double frameSeconds = 1.0 / 60) {
        return rt.StepUntil([&] { return interaction->isContinueToGameCalled; }, maxFrames, frameSeconds);
    }
    // Keeps only the flow's own events, in the order sent, so that whole sequences can be
    // compared.
    std::vector<std::string> Steps() const {
        std::vector<std::string> steps;
        for (const auto& sent : TestSupport::AnalyticsSent(rt))
            if (sent.name == "personalisation_auth_flow") steps.push_back(sent.text);
        return steps;
    }
    // Counts records containing the fragment at any log level. A short fragment may match more
    // than one kind of line, so use enough text to be distinct.
    size_t Lines(const std::string& fragment) const {
        auto records = sink->Records();
        return static_cast<size_t>(std::count_if(records.begin(), records.end(), [&](const Engine::LogRecord& r) {
            return r.text.find(fragment) != std::string::npos;
        }));
    }
    // What the ads manager was asked, from its debug lines.
    size_t Requests(const std::string& request) const { return Lines("AdMob Debug - " + request); }
};

TEST_F(ConsentFlowTest, NotRequiredHandsOverToTheMainMenu) {
    Build();
    // After a single frame the overlay is up and the flow still pending, even though the platform
    // answers at once.
    rt.Step();
    EXPECT_TRUE(overlay->isVisible);
    EXPECT_EQ(overlayLabel->text, "Loading");
    EXPECT_TRUE(consent->isActiveAuthFlowPending());
    ASSERT_TRUE(RunUntilMenu());
    EXPECT_EQ(Steps(), (std::vector<std::string>{"request_start", "auth_not_required"}));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Info, "Auth not required, skipping auth request prompts"));
    EXPECT_FALSE(consent->isActiveAuthFlowPending());
    EXPECT_TRUE(ads->hasAdMobInitializeBeenCalled);
    EXPECT_FALSE(overlay->isVisible);
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_TRUE(gameCanvas->activeSelf());
    EXPECT_EQ(Requests("LoadBannerAd(FULL_WIDTHxAUTO_HEIGHT, Bottom, True, 0)"), 2u) << "the menu's banner request and the hand-over's";
    // The flow is over; thirty further frames would reveal a second hand-over.
    rt.StepFrames(30);
    EXPECT_EQ(Lines("main menu shown"), 1u);
}

TEST_F(ConsentFlowTest, RequiredOnAndroidShowsTheGameScreenThenTheForm) {
    platform.script.update.status = ConsentStatus::Required;
    Build(Engine::DevicePlatform::Android);
    // Three frames take the flow to the game's screen on Android. It stops there with a preloaded
    // form in hand and no overlay up.
    rt.StepFrames(3);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"request_start", "ingame_screen_before_auth"}));
    EXPECT_TRUE(screen->activeSelf());
    EXPECT_TRUE(interaction->isInPersonalizationScreen);
    EXPECT_FALSE(overlay->isVisible) << "the flow's overlay goes before the screen";
    EXPECT_TRUE(consent->isConsentPreloaded);
    // No frame count moves the flow on from here; only the continue click below does.
    rt.StepFrames(100);
    EXPECT_TRUE(consent->isActiveAuthFlowPending()) << "waits for the continue button";
    EXPECT_FALSE(platform.ShownForm());

    interaction->PersonalisationContinueClick();
    EXPECT_FALSE(interaction->isInPersonalizationScreen);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(overlayLabel->text, "Loading");
    // The click itself does not show the form; that happens in the next frame. Showing it uses up
    // the preload, so both the flag and the stored form must be cleared.
    rt.Step();
    ASSERT_TRUE(platform.ShownForm()) << "the preloaded form";
    EXPECT_FALSE(consent->isConsentPreloaded);
    EXPECT_FALSE(consent->preloadedConsentForm);
    // While the form is open the game must not go on to the menu.
    rt.StepFrames(10);
    EXPECT_FALSE(interaction->isContinueToGameCalled);
    platform.DismissForm();
    ASSERT_TRUE(RunUntilMenu(5));
    EXPECT_EQ(platform.GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_TRUE(ads->hasAdMobInitializeBeenCalled);
    EXPECT_FALSE(overlay->isVisible);
    EXPECT_EQ(overlay->activeClickLockCount(), 0);
}

TEST_F(ConsentFlowTest, ContinueBehaviourCoversTheMenuWhileTheFormComes) {
    platform.script.update.status = ConsentStatus::Required;
    Build(Engine::DevicePlatform::Android);
    auto* button = rt.CreateGameObject("Continue")->AddComponent<Personalisation>();
    Game::UI::InterfaceSFX* sounds = TestSupport::MakeInterfaceSounds(rt);
    rt.StepFrames(3);
    // Switched on by hand, because the menu is still hidden at this point and the check below
    // needs to see `Continue` hide it.
    mainMenu->SetActive(true);
    button->Continue();
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_TRUE(sounds->click->isPlaying());
    // Fatal, since the two entries are indexed next. \"Loading\" lies below and \"Hold On!\"
    // covers it.
    ASSERT_EQ(overlay->activeClickLockCount(), 2);
    EXPECT_EQ(overlay->activeClickLocks[0].centerTextString, "Loading");
    EXPECT_EQ(overlay->activeClickLocks[1].centerTextString, "Hold On!");
    rt.Step();
    platform.DismissForm();
    ASSERT_TRUE(RunUntilMenu(5));
    EXPECT_EQ(overlay->activeClickLockCount(), 0) << "the form's end and the hand-over each pop one";
}

TEST_F(ConsentFlowTest, HidingTheScreenEndsItWhicheverWay) {
    platform.script.update.status = ConsentStatus::Required;
    Build(Engine::DevicePlatform::Android);
    rt.StepFrames(3);
    ASSERT_TRUE(interaction->isInPersonalizationScreen);
    // Closes the screen without going through the continue click; the flag and the object must
    // still change together.
    interaction->HidePersonalisationScreen();
    EXPECT_FALSE(interaction->isInPersonalizationScreen);
    EXPECT_FALSE(screen->activeSelf());
}

TEST_F(ConsentFlowTest, AdsManagerFlowSkipsTheGameScreen) {
    Build(Engine::DevicePlatform::Android);
    ASSERT_TRUE(RunUntilMenu());
    // The first flow ended without needing a form, so the preloaded one is left over for the
    // second flow to show.
    ASSERT_TRUE(consent->isConsentPreloaded);
    // Later the ads manager finds it may not request ads and runs the flow without the game's screen.
    platform.SetConsentStatus(ConsentStatus::Required);
    int called = 0;
    // The second argument makes this flow go directly to the prompts, so the last step is
    // show_auth_prompts and not ingame_screen_before_auth. The callback takes the place of the
    // menu hand-over, whose log line must stay at one.
    consent->DoAuthFlow([&] { ++called; }, true, "Loading");
    rt.StepFrames(3);
    EXPECT_EQ(Steps().back(), "show_auth_prompts");
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(interaction->isInPersonalizationScreen);
    ASSERT_TRUE(platform.ShownForm());
    platform.DismissForm();
    rt.StepFrames(3);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(Lines("main menu shown"), 1u);
}

// A clock setting for the timeout: the game's time scale and the length of the frames stepped.
struct TimeoutCase {
    const char* name;
    float timeScale;
    double frameSeconds;
};

class TimeoutTest : public ConsentFlowTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(TimeoutTest, SilentPlatformIsGivenUpAfterTenSecondsOfRealTime) {
    // Both updates stay open until `CompleteUpdate` is called for them, so nothing but the timeout
    // can end the flow.
    platform.script.update.timing = Timing::Manual();
    Build();
    rt.clock().SetTimeScale(GetParam().timeScale);
    const double frame = GetParam().frameSeconds;
    rt.StepSeconds(9.9, frame);
    EXPECT_FALSE(interaction->isContinueToGameCalled);
    EXPECT_TRUE(consent->isMonitoringTimeout());
    // Given up within a few frames past 10 s of real time, however long the frames.
    ASSERT_TRUE(RunUntilMenu(static_cast<int>(1.0 / frame) + 6, frame));
    // The upper bound grows with the frame length, as the timeout can be noticed only when a frame
    // runs: 10.1 s at 60 frames a second, 16 s at one.
    EXPECT_GE(rt.clock().realtimeSinceStartup(), 10.0);
    EXPECT_LE(rt.clock().realtimeSinceStartup(), 10.0 + 6 * frame);
    EXPECT_TRUE(consent->didAuthRequestTimeout());
    EXPECT_EQ(Steps(), (std::vector<std::string>{"request_start", "auth_timeout"}));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Auth request timeout! Force skipping prompt."));
    EXPECT_TRUE(ads->hasAdMobInitializeBeenCalled);

    // The answers after the give-up change nothing but the log.
    overlay->ShowClickLock("sentinel", false, false, false, false, false);
    ASSERT_TRUE(platform.CompleteUpdate());  // the preload's
    ASSERT_TRUE(platform.CompleteUpdate());  // the flow's
    rt.StepFrames(5);
    // The flow's late answer logs the timeout once more, which gives the second auth_timeout; the
    // preload's adds no step.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"request_start", "auth_timeout", "auth_timeout"}));
    EXPECT_EQ(Lines("Auth request timeout!"), 2u);
    EXPECT_EQ(overlay->activeClickLockCount(), 1);
    EXPECT_EQ(Lines("main menu shown"), 1u);
    EXPECT_EQ(sink->Count(Engine::LogLevel::Warning), 0u);
}

// Stopped time shows that the timeout does not run on game time, and one-second frames show that
// it does not count frames.
INSTANTIATE_TEST_SUITE_P(Clocks, TimeoutTest,
                         ::testing::Values(TimeoutCase{"normal_speed", 1.0f, 1.0 / 60},
                                           TimeoutCase{"time_stopped", 0.0f, 1.0 / 60},
                                           TimeoutCase{"one_frame_a_second", 1.0f, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentFlowTest, AnswerOfAnOlderFlowLeavesTheNewOneAlone) {
    platform.script.update.timing = Timing::Manual();
    Build();
    // 700 frames at 1/60 s are about 11.7 s, enough to pass the ten-second timeout with both
    // updates still unanswered.
    ASSERT_TRUE(RunUntilMenu(700));
    int second = 0;
    // Its update joins the queue as the third, behind the two left open by the first flow.
    consent->DoAuthFlow([&] { ++second; }, true, "Loading");
    uint64_t flow = consent->flowGeneration();
    // The two oldest answers arrive first. They belong to the ended flow, so pending state,
    // generation, overlay and callback must all stay as they are.
    ASSERT_TRUE(platform.CompleteUpdate());
    ASSERT_TRUE(platform.CompleteUpdate());
    rt.StepFrames(5);
    EXPECT_TRUE(consent->isActiveAuthFlowPending());
    EXPECT_EQ(consent->flowGeneration(), flow);
    EXPECT_TRUE(overlay->isVisible);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(sink->Contains("Ignored a consent answer for a consent flow that has ended"));
    // The third answer is the new flow's own, and now the callback runs and the overlay goes.
    ASSERT_TRUE(platform.CompleteUpdate());
    rt.StepFrames(3);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(overlay->isVisible);
}

TEST_F(ConsentFlowTest, FlowAskedForWhileOneRunsIsRefused) {
    platform.script.update.timing = Timing::Manual();
    Build();
    rt.Step();
    int refused = 0;
    // The running flow has not been answered yet, so this request is turned down with a warning:
    // it pushes no overlay entry, and its callback is not kept for later.
    consent->DoAuthFlow([&] { ++refused; }, true, "Loading");
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "already running"));
    EXPECT_EQ(overlay->activeClickLockCount(), 1);
    platform.CompleteUpdate();
    platform.CompleteUpdate();
    ASSERT_TRUE(RunUntilMenu(5));
    rt.StepFrames(5);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(Lines("main menu shown"), 1u);
}

TEST_F(ConsentFlowTest, CompletionCallbackRunsOnceOnTheGameThread) {
    Build();
    ASSERT_TRUE(RunUntilMenu());
    int calls = 0;
    // A default id stands for no thread, so the comparison at the end fails if the callback never
    // ran.
    std::thread::id where;
    // Set after the first hand-over, so the count starts with the two calls below and not with the
    // flow's own end.
    consent->OnAuthRequestsComplete = [&] {
        ++calls;
        where = std::this_thread::get_id();
    };
    // Two ends in a row before any frame: each could queue a call, yet the callback may run only
    // once.
    consent->ConsentDialogEnd();
    consent->ConsentDialogEnd();
    EXPECT_EQ(calls, 0) << "queued, not called in place";
    rt.StepFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(ConsentFlowTest, SilentErrorEndsTheFlowAndAdsStillStart) {
    // The error applies to every update, so the preload and the flow each report it. The code 2
    // becomes part of the step name, auth_error_2.
    platform.script.update.error = FormError{2, "offline"};
    Build();
    ASSERT_TRUE(RunUntilMenu());
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Preload consent form error: 2 - offline"));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Silent consent error: 2 - offline"));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"request_start", "auth_error_2"}));
    EXPECT_TRUE(ads->hasAdMobInitializeBeenCalled);
}

TEST_F(ConsentFlowTest, FailedPreloadLeavesTheRunningFlowAlone) {
    UpdateAnswer failing;
    failing.error = FormError{2, "offline"};
    UpdateAnswer later;
    later.timing = Timing::Manual();
    // Listed answers are used in order: the failure goes to the preload, the manual one to the
    // flow, which therefore stays open after the preload has failed.
    platform.script.updates = {failing, later};
    Build();
    rt.StepFrames(5);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Preload consent form error: 2 - offline"));
    EXPECT_TRUE(consent->isActiveAuthFlowPending());
    EXPECT_TRUE(overlay->isVisible);
    EXPECT_FALSE(ads->hasAdMobInitializeBeenCalled);
    // The flow's own answer carries no error and ends it normally, despite the lost preload.
    platform.CompleteUpdate();
    ASSERT_TRUE(RunUntilMenu(5));
    EXPECT_EQ(Steps().back(), "auth_not_required");
}

TEST_F(ConsentFlowTest, FormThatFailsToLoadEndsTheFlowWithoutAForm) {
    platform.script.update.status = ConsentStatus::Required;
    // Every load fails: the preload leaves no form behind, and the form routine's own attempt then
    // fails too. On the default desktop device there is no game screen, so the prompts step
    // follows directly after the start.
    platform.script.formLoad.error = FormError{1, "no form"};
    Build();
    ASSERT_TRUE(RunUntilMenu());
    EXPECT_FALSE(consent->isConsentPreloaded);
    EXPECT_EQ(Lines("Consent form error: 1 - no form"), 2u) << "the preload's and the form routine's";
    EXPECT_EQ(Steps(), (std::vector<std::string>{"request_start", "show_auth_prompts"}));
    EXPECT_FALSE(platform.ShownForm());
    EXPECT_TRUE(ads->hasAdMobInitializeBeenCalled);
    EXPECT_EQ(overlay->activeClickLockCount(), 0);
}

TEST_F(ConsentFlowTest, FormRoutineUpdateErrorEndsTheFlow) {
    platform.script.update.status = ConsentStatus::Required;
    platform.script.formLoad.error = FormError{1, "no form"};
    // The preload's and the flow's updates succeed; the form routine's own update fails.
    UpdateAnswer fine;
    fine.status = ConsentStatus::Required;
    UpdateAnswer failing = fine;
    failing.error = FormError{4, "timeout"};
    // The order matters, since each update takes the next entry. The failed form load above is
    // needed as well: with a preloaded form the routine would not ask for a third update.
    platform.script.updates = {fine, fine, failing};
    Build();
    ASSERT_TRUE(RunUntilMenu());
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Show consent form error: 4 - timeout"));
}

// Each call of the form routine in turn never answers; the player still gets past it with the skip button.
struct SilentFormCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*script)(Sdk::Consent::ConsentScript&);
    // The call's name as it appears in the platform's records; an answered call also has a record
    // with \".done\" added.
    const char* silentCall;
};

class SilentFormTest : public ConsentFlowTest, public ::testing::WithParamInterface<SilentFormCase> {};

TEST_P(SilentFormTest, SkippingTheOverlayEndsTheFlowAndTheMenuShows) {
    platform.script.update.status = ConsentStatus::Required;
    // Applied on top of the required status and before `Build`, because the preload uses up script
    // answers in the first frames.
    GetParam().script(platform.script);
    Build();
    rt.StepFrames(5);
    ASSERT_TRUE(consent->isActiveAuthFlowPending());
    EXPECT_EQ(Steps(), (std::vector<std::string>{"request_start", "show_auth_prompts"}));
    // Quarter-second frames up to half a second short of the skip button's 20 s; the second wait
    // completes them.
    rt.StepSeconds(19.5, 0.25);
    EXPECT_FALSE(skipButton->activeSelf());
    EXPECT_FALSE(interaction->isContinueToGameCalled);
    rt.StepSeconds(0.5, 0.25);
    ASSERT_TRUE(skipButton->activeSelf());
    EXPECT_TRUE(consent->isActiveAuthFlowPending()) << "still waiting on " << GetParam().silentCall;
    // Counts calls and answers separately, since the same call may have been made before. In the
    // Update case three are asked and two answered, so exactly one is open.
    size_t asked = 0, answered = 0;
    for (const auto& record : platform.Records().Records()) {
        asked += record.call == GetParam().silentCall;
        answered += record.call == std::string(GetParam().silentCall) + ".done";
    }
    EXPECT_EQ(asked, answered + 1) << "its last call is unanswered";

    // Skipping is what frees the flow here: the silent call still has no answer, yet ads start and
    // the menu follows within three frames.
    overlay->SkipClickLock();
    ASSERT_TRUE(RunUntilMenu(3));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "Consent form wait skipped"));
    EXPECT_TRUE(ads->hasAdMobInitializeBeenCalled);
    EXPECT_TRUE(mainMenu->activeSelf());
    EXPECT_FALSE(overlay->isVisible);
    EXPECT_EQ(overlay->activeClickLockCount(), 0);
    // Another skip later reaches nothing.
    overlay->ShowClickLock("sentinel", true, false, true, false, false);
    // The flow has ended, so this skip just pops the sentinel; a leftover hook from the flow would
    // show the menu a second time.
    overlay->SkipClickLock();
    rt.StepFrames(3);
    EXPECT_EQ(Lines("main menu shown"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    FormRoutineCalls, SilentFormTest,
    ::testing::Values(
        SilentFormCase{"preloaded_form_never_dismissed",
                       [](Sdk::Consent::ConsentScript& s) { s.formDismiss.timing = Timing::Never(); },
                       "ShowConsentForm"},
        SilentFormCase{"update_never_answers",
                       [](Sdk::Consent::ConsentScript& s) {
                           // No preloaded form: the routine asks for the consent information again.
                           s.formLoads = {Sdk::Consent::FormAnswer{FormError{1, "no form"}}};
                           UpdateAnswer fine;
                           fine.status = ConsentStatus::Required;
                           UpdateAnswer silent = fine;
                           silent.timing = Timing::Never();
                           // The first two answers serve the preload and the flow; the silent one
                           // falls to the form routine.
                           s.updates = {fine, fine, silent};
                       },
                       "Update"},
        SilentFormCase{"load_and_show_never_ends",
                       [](Sdk::Consent::ConsentScript& s) {
                           Sdk::Consent::FormAnswer silent;
                           silent.timing = Timing::Never();
                           // The failed first load uses up the preload, so the silent answer meets
                           // the routine's load-and-show call.
                           s.formLoads = {Sdk::Consent::FormAnswer{FormError{1, "no form"}}, silent};
                       },
                       "LoadAndShowConsentFormIfRequired"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DebugCase {
    const char* name;
    bool testMode;
    bool childDirected;
    // The expected outcome, not an input: whether the request carries the EEA debug geography and
    // test device ids.
    bool eea;
};

class ConsentRequestTest : public ConsentFlowTest, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(ConsentRequestTest, RequestCarriesTheDebugSettingsAndTheAgeTag) {
    Build();
    // Changed after `Build` but before the first step, because both requests are put together in
    // that frame.
    ads->enableTestMode = GetParam().testMode;
    ads->platformAdData.AndroidAdData.tagForChildDirectedTreatment = GetParam().childDirected;
    rt.Step();
    // One request from the preload and one from the flow; both must carry the same settings.
    ASSERT_EQ(platform.UpdateParameters().size(), 2u);
    for (const auto& parameters : platform.UpdateParameters()) {
        EXPECT_EQ(parameters.debugSettings.debugGeography == Sdk::Consent::DebugGeography::EEA, GetParam().eea);
        std::vector<std::string> ids;
        if (GetParam().eea) ids = {"SIMULATOR", ""};
        EXPECT_EQ(parameters.debugSettings.testDeviceHashedIds, ids);
        EXPECT_EQ(parameters.tagForUnderAgeOfConsent, GetParam().childDirected);
    }
    // The error line is expected exactly when test mode is on, and must be absent otherwise.
    EXPECT_EQ(sink->Contains(Engine::LogLevel::Error, "Failed to get admob device test id"), GetParam().testMode);
}

INSTANTIATE_TEST_SUITE_P(Requests, ConsentRequestTest,
                         ::testing::Values(DebugCase{"plain", false, false, false},
                                           DebugCase{"test_mode", true, false, true},
                                           DebugCase{"child_directed", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PrivacyCase {
    const char* name;
    // Empty leaves the script's answer on ads unset; a value replaces it.
    std::optional<bool> canRequestAds;
    PrivacyOptionsRequirementStatus requirement;
    bool visible;
};

class PrivacyButtonTest : public ConsentFlowTest, public ::testing::WithParamInterface<PrivacyCase> {};

TEST_P(PrivacyButtonTest, VisibleOnlyWhenAdsMayBeRequestedAndOptionsAreRequired) {
    platform.script.update.canRequestAds = GetParam().canRequestAds;
    platform.script.update.privacyOptions = GetParam().requirement;
    Build();
    // Switched on first, so that a hidden button at the end shows that the flow hid it and not
    // that it was left in its initial state.
    privacyButton->SetActive(true);
    ASSERT_TRUE(RunUntilMenu());
    EXPECT_EQ(privacyButton->activeSelf(), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PrivacyButtonTest,
    ::testing::Values(PrivacyCase{"required", std::nullopt, PrivacyOptionsRequirementStatus::Required, true},
                      PrivacyCase{"not_required", std::nullopt, PrivacyOptionsRequirementStatus::NotRequired, false},
                      PrivacyCase{"ads_not_allowed", false, PrivacyOptionsRequirementStatus::Required, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentFlowTest, PrivacyOptionsFormBehindTheOverlay) {
    Build();
    ASSERT_TRUE(RunUntilMenu());
    consent->ShowPrivacyOptionsForm("Loading");
    EXPECT_TRUE(overlay->isVisible);
    // The form is up without a frame having been stepped since the request.
    ASSERT_TRUE(platform.ShownForm());
    // Closing with an error has to release the overlay just as a normal close would, or the player
    // would stay locked out.
    platform.DismissFormWithError({3, "busy"});
    rt.StepFrames(2);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "Privacy form error: 3 - busy"));
    EXPECT_FALSE(overlay->isVisible);
}

TEST_F(ConsentFlowTest, RoadWithoutTheFormRoutinePopsAnEmptyOverlayAndLeavesTheBanner) {
    // The menu's first-frame request makes the banner wanted before the flow's overlay goes up.
    Build();
    ASSERT_TRUE(RunUntilMenu());
    // One overlay entry hid the banner and one pop gave it back. The hand-over's further pop meets
    // an empty stack, so it must not add a second request.
    EXPECT_EQ(Requests("HideBannerAd(True)"), 1u);
    EXPECT_EQ(Requests("bannerOverlayDepth was 1"), 1u) << "only the flow's own entry gives the banner back";
    EXPECT_EQ(overlay->activeClickLockCount(), 0);
}

TEST_F(ConsentFlowTest, PlayPressedBeforeTheEndOnlyHidesTheBanners) {
    // Ten frames of delay leave room to press play while the flow is still waiting for its answer.
    platform.script.update.timing = Timing::AfterFrames(10);
    Build();
    // No preload: the banner calls counted are the game's own.
    ads->mainPreloadBannerType = AdMob_Manager::BannerSizeType::NONE;
    rt.Step();
    menu->hasClickedPlay = true;
    // Twenty frames take the flow past the delayed answer. It ends, but the hand-over is skipped:
    // the menu stays hidden and each of the two banner slots gets one hide request.
    rt.StepFrames(20);
    EXPECT_FALSE(consent->isActiveAuthFlowPending());
    EXPECT_FALSE(interaction->isContinueToGameCalled);
    EXPECT_FALSE(mainMenu->activeSelf());
    EXPECT_EQ(Requests("HideBannerAd(0, False)"), 1u);
    EXPECT_EQ(Requests("HideBannerAd(1, False)"), 1u);
}

TEST_F(ConsentFlowTest, PlatformAnswersOnItsOwnThreadWhileFramesRun) {
    // No per-frame join: the answers race the frames, and reach the flow only through the dispatch queue.
    platform.Answers().autoJoin = false;
    Build();
    // Zero-length frames add no time to the runtime's clock, so the ten-second timeout cannot step
    // in for the answer; the frame limit is what bounds the loop.
    bool done = rt.StepUntil([&] { return interaction->isContinueToGameCalled; }, 1000000, 0.0);
    // Joined before the assertion that may leave the test, and before the records are read, so no
    // worker is still writing to them.
    platform.Answers().JoinWorkers();
    ASSERT_TRUE(done);
    for (const auto& record : platform.Records().Records())
        if (record.call == "Update.done") {
            // The answer itself is recorded off the game thread, which shows that the flow was
            // really driven from another thread.
            EXPECT_FALSE(record.onGameThread);
        }
}

}  // namespace

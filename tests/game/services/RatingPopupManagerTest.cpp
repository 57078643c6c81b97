/*
 * Checks the rating prompt: when it may show, what it logs for each number of stars, which store
 * page or review sheet a high rating leads to, and how the game's time stops and resumes. Each
 * GameRun is one launch of the game, and runs that share a settings map see each other's saved
 * flags. A test shows the screen, picks stars, then submits or declines. On Google Play it also
 * steps frames, because the review request and the sheet finish later.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Runtime.h"
#include "engine/core/UrlOpener.h"
#include "engine/io/MemorySettingsStore.h"
#include "engine/ui/Text.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/services/ClickLockManager.h"
#include "game/services/CrossPlatformManager.h"
#include "game/services/RatingPopupManager.h"
#include "game/ui/MenuInterface.h"
#include "sdk/review/ReviewManager.h"
#include "tests/support/ReadyAnalytics.h"

using Sdk::Review::ReviewErrorCode;

namespace {

// Takes the map from outside so that the saved flags can outlive a single runtime.
Engine::RuntimeOptions Options(std::shared_ptr<Engine::MemorySettingsStore::Map> stored) {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    o.settings = std::make_unique<Engine::MemorySettingsStore>(std::move(stored));
    return o;
}

// One run of the game with the pieces the prompt drives: store, analytics, overlay, menu screen, prompt.
struct GameRun {
    // Owns everything the raw pointers below refer to, so they may be used only while this run
    // lives.
    std::unique_ptr<Engine::Runtime> rt;
    RatingPopupManager* rating = nullptr;
    ClickLockManager* overlay = nullptr;
    Foundation::GlobalVariables* globals = nullptr;
    Engine::GameObject* screen = nullptr;
    Engine::GameObject* submit = nullptr;
    Engine::GameObject* thanks = nullptr;
    Engine::Text* label = nullptr;
    GameRun(std::shared_ptr<Engine::MemorySettingsStore::Map> stored, AndroidStoreKind store, const std::string& id) {
        rt = std::make_unique<Engine::Runtime>(Options(std::move(stored)));
        // An empty id keeps the runtime's default, which tests read back through
        // Application::identifier().
        if (!id.empty()) rt->project().app.identifier = id;
        rt->CreateScene("start");
        rt->CreateGameObject("Store")->AddComponent<CrossPlatformManager>()->targetAndroidStore = store;
        // Analytics is made ready before the prompt exists, so that its events can be sent and
        // found by Prompts.
        TestSupport::MakeFirebaseReady(*rt);
        globals = Foundation::GlobalVariables::Instance();
        overlay = rt->CreateGameObject("Overlay")->AddComponent<ClickLockManager>();
        screen = rt->CreateGameObject("Rating Screen");
        // The screen starts hidden and is handed to the menu, so a test can tell from its active
        // state whether the prompt has opened it.
        screen->SetActive(false);
        auto* menu = rt->CreateGameObject("Menu")->AddComponent<Game::UI::MenuInterface>();
        menu->ratingScreen = screen;
        Engine::GameObject* prompt = rt->CreateGameObject("Rating");
        rating = prompt->AddComponent<RatingPopupManager>();
        rating->googlePlayDevUrl = "https://play.google.com/store/apps/dev?id=123";
        label = rt->CreateGameObject("Label")->AddComponent<Engine::Text>();
        submit = rt->CreateGameObject("Submit");
        thanks = rt->CreateGameObject("Thanks");
        thanks->SetActive(false);
        rating->ratingLabel = label;
        rating->submitRatingButton = submit;
        rating->thankYouForRating = thanks;
        // One frame lets the new components finish their own start before a test calls them.
        rt->Step();
    }

    Sdk::Review::ReviewManager& review() { return rt->System<Sdk::Review::ReviewManager>(); }
    // Keeps the order of sending, so a test can compare the whole list and notice a missing or
    // repeated event.
    std::vector<std::string> Prompts() const {
        std::vector<std::string> out;
        for (const auto& s : TestSupport::AnalyticsSent(*rt))
            if (s.name == "message_prompts") out.push_back(s.text);
        return out;
    }
    // Names of the review SDK's calls in order, including the ".done" records that mark when a
    // request or launch finished.
    std::vector<std::string> ReviewCalls() const {
        std::vector<std::string> out;
        for (const auto& r : rt->FindSystem<Sdk::SdkLog>()->Records())
            if (r.sdk == "review") out.push_back(r.call);
        return out;
    }
};

struct RatingTest : ::testing::Test {
    // Shared by the runs of one test. Clearing it makes the next run behave like a first install.
    std::shared_ptr<Engine::MemorySettingsStore::Map> stored = std::make_shared<Engine::MemorySettingsStore::Map>();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    void SetUp() override { Engine::Log::SetStderrEnabled(false); }
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }
};

// First prompt once; then one repeat prompt per run; never again after a high rating; debug always.
TEST_F(RatingTest, ThePromptShowsOnceThenOneRepeatPerRunUntilAHighRating) {
    {
        GameRun run(stored, AndroidStoreKind::GooglePlay, "");
        // The first argument marks a repeat prompt and the second a debug one. An ordinary first
        // prompt sets only the first of the two saved flags.
        run.rating->ShowScreen(false, false);
        EXPECT_TRUE(run.rating->isVisible);
        EXPECT_TRUE(run.screen->activeSelf());
        EXPECT_TRUE(Foundation::SaveData::instance()->hasShownRating());
        EXPECT_FALSE(Foundation::SaveData::instance()->hasShownRepeatedRating());
        run.rating->RateLater();
        run.rating->ShowScreen(true, false);
        EXPECT_TRUE(run.rating->isVisible) << "the repeat prompt in the same run";
        EXPECT_TRUE(Foundation::SaveData::instance()->hasShownRepeatedRating());
        run.rating->RateLater();
        // A second repeat in the same run is refused, though the screen was closed by RateLater
        // and no high rating was given.
        run.rating->ShowScreen(true, false);
        EXPECT_FALSE(run.rating->isVisible) << "one repeat a run";
    }
    {
        GameRun run(stored, AndroidStoreKind::GooglePlay, "");
        // The saved repeat flag is already true here and the prompt still shows, so the limit of
        // one repeat belongs to the run and not to the saved data.
        run.rating->ShowScreen(true, false);
        EXPECT_TRUE(run.rating->isVisible) << "the next run shows the repeat again";
        EXPECT_TRUE(run.rating->activeRatingIsRepeat);
        // Five stars count as a high rating, and submitting them saves the flag that blocks
        // ordinary prompts in later runs.
        run.rating->SetStarLevel(5);
        run.rating->SubmitRating();
        EXPECT_TRUE(Foundation::SaveData::instance()->hasSubmittedHighRating());
    }
    GameRun run(stored, AndroidStoreKind::GooglePlay, "");
    run.rating->ShowScreen(true, false);
    EXPECT_FALSE(run.rating->isVisible) << "never after a high rating";
    // Debug skips the check for a high rating, so the prompt can be opened in any saved state.
    run.rating->ShowScreen(false, true);
    EXPECT_TRUE(run.rating->isVisible) << "the debug prompt still shows";
    EXPECT_FALSE(run.globals->hasShownRatingThisSession) << "and changes no flag";
}

// A number of stars, the analytics events it should send in order, and whether the thank-you
// object appears.
struct StarsCase {
    int stars;
    bool repeat;
    std::vector<std::string> submitted;
    bool thanked;
};

TEST_F(RatingTest, LabelsAndAnalyticsForEachNumberOfStars) {
    // Indexed by the number of stars. Entry 0 is the text shown before a star is picked.
    const std::vector<std::string> labels = {"<color=#ffffff>Tap a star to select your rating!</color>",
                                             "<color=#ff0000>Terrible, I hated it!</color>",
                                             "<color=#ff6600>Bad.. not fun at all!</color>",
                                             "<color=#ffaa00>Meh.. not good.</color>",
                                             "<color=#aaff00>Hmm.. this game is ok!</color>",
                                             "<color=#00ff00>This game is good!</color>"};
    // The limit lies between 3 and 4. Up to 3 stars send one event and show the thanks, while 4
    // and 5 also send an open_store event and show no thanks. A repeat prompt adds "repeat_", so 5
    // stars give rating_repeat_5_stars_submit and then rating_repeat_5_stars_open_store.
    const std::vector<StarsCase> cases = {
        {0, false, {"rating_0_stars_submit"}, true},
        {1, false, {"rating_1_stars_submit"}, true},
        {2, true, {"rating_repeat_2_stars_submit"}, true},
        {3, false, {"rating_3_stars_submit"}, true},
        {4, false, {"rating_4_stars_submit", "rating_4_stars_open_store"}, false},
        {5, true, {"rating_repeat_5_stars_submit", "rating_repeat_5_stars_open_store"}, false},
    };
    for (const StarsCase& c : cases) {
        SCOPED_TRACE(c.stars);
        stored->clear();
        // The Amazon store opens its link at once, so the events can be checked without stepping
        // frames for a review sheet.
        GameRun run(stored, AndroidStoreKind::AmazonAppStore, "");
        run.rating->ShowScreen(c.repeat, true);
        EXPECT_EQ(run.label->text, labels[0]);
        EXPECT_FALSE(run.submit->activeSelf());
        run.rating->SetStarLevel(c.stars);
        EXPECT_EQ(run.label->text, labels[static_cast<size_t>(c.stars)]);
        // The submit button stays hidden until at least one star is picked.
        EXPECT_EQ(run.submit->activeSelf(), c.stars > 0);
        run.rating->SubmitRating();
        EXPECT_EQ(run.Prompts(), c.submitted);
        EXPECT_EQ(run.thanks->activeSelf(), c.thanked);
        // 9 is outside the range 0 to 5, so it must not change the text or index past the labels.
        run.rating->SetStarLevel(9);
        EXPECT_EQ(run.label->text, labels[static_cast<size_t>(c.stars)]) << "other numbers keep the label";
    }
    GameRun run(stored, AndroidStoreKind::AmazonAppStore, "");
    // The map isn't cleared after the loop, so debug makes the prompt show whatever the last case
    // left saved.
    run.rating->ShowScreen(false, true);
    run.rating->SetStarLevel(2);
    run.rating->RateLater();
    // Declining after picking stars still reports the number picked, here 2, and sends no submit
    // event.
    EXPECT_EQ(run.Prompts(), std::vector<std::string>{"rating_2_stars_decline_rate"});
    EXPECT_FALSE(run.screen->activeSelf());
}

TEST_F(RatingTest, AHighRatingOnGooglePlayOpensTheReviewSheetBehindTheOverlay) {
    GameRun run(stored, AndroidStoreKind::GooglePlay, "");
    run.rating->ShowScreen(false, false);
    // Showing the screen already starts the review request, so that the sheet can open as soon as
    // a high rating is given.
    run.rt->StepFrames(3);
    EXPECT_TRUE(run.rating->isAndroidReviewPromptReadyToShow);
    run.rating->SetStarLevel(4);
    run.rating->SubmitRating();
    // The click lock appears in the same call that hides the screen, so no input gets through
    // while the sheet opens.
    EXPECT_EQ(run.overlay->activeClickLockCount(), 1);
    EXPECT_EQ(run.overlay->activeClickLocks.back().centerTextString, "Hold on!");
    EXPECT_FALSE(run.rating->isVisible);
    EXPECT_TRUE(run.review().SheetShowing());
    run.rt->StepUntil([&] { return !run.review().SheetShowing(); }, 60);
    // The sheet closes first. One more frame lets the prompt see the launch result and take its
    // lock away.
    run.rt->Step();
    EXPECT_EQ(run.overlay->activeClickLockCount(), 0);
    EXPECT_EQ(run.ReviewCalls(), (std::vector<std::string>{"CreateReviewManager", "RequestReviewFlow",
                                                           "RequestReviewFlow.done", "LaunchReviewFlow",
                                                           "LaunchReviewFlow.done"}));
    EXPECT_TRUE(Engine::UrlOpener::Opened().empty()) << "the sheet, not the store page";
}

TEST_F(RatingTest, AHighRatingBeforeTheRequestEndsWaitsForIt) {
    GameRun run(stored, AndroidStoreKind::GooglePlay, "");
    // A request of ten frames can't be finished when the rating is submitted below, as no frame
    // runs in between.
    run.review().script.request.timing = Sdk::Timing::AfterFrames(10);
    run.rating->ShowScreen(false, false);
    run.rating->SetStarLevel(5);
    run.rating->SubmitRating();
    EXPECT_TRUE(run.rating->isWaitingToShowAndroidRatePrompt);
    EXPECT_EQ(run.overlay->activeClickLockCount(), 1);
    // The test makes no further call here. The end of the request has to launch the sheet by
    // itself and clear the waiting flag.
    run.rt->StepUntil([&] { return run.review().LaunchCount() == 1; }, 30);
    EXPECT_FALSE(run.rating->isWaitingToShowAndroidRatePrompt);
    run.rt->StepUntil([&] { return run.overlay->activeClickLockCount() == 0; }, 60);
    EXPECT_EQ(run.overlay->activeClickLockCount(), 0);
}

// A step of the review flow that fails, where NoError means the step succeeds, and whether the
// rating is given before or after the request ends.
struct FailureCase {
    const char* what;
    ReviewErrorCode request;
    ReviewErrorCode launch;
    bool submitFirst;  // the rating comes before the request ends
};

// A failed request is only remembered until a high rating needs it; a failed launch goes to the store page.
TEST_F(RatingTest, ReviewFailuresEndOnTheStorePageWithTheOverlayGone) {
    const std::vector<FailureCase> cases = {
        {"request fails, rating later", ReviewErrorCode::ErrorPlayStoreNotFound, ReviewErrorCode::NoError, false},
        {"request fails, rating waiting", ReviewErrorCode::ErrorNetwork, ReviewErrorCode::NoError, true},
        {"launch fails", ReviewErrorCode::NoError, ReviewErrorCode::ErrorInternal, false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the high rating saved by the previous case would keep the ordinary prompt
        // from showing.
        stored->clear();
        sink->Clear();
        GameRun run(stored, AndroidStoreKind::GooglePlay, "");
        run.review().script.request = {c.request, Sdk::Timing::AfterFrames(3)};
        run.review().script.launch = {c.launch, Sdk::Timing::AfterFrames(3)};
        run.rating->ShowScreen(false, false);
        if (!c.submitFirst) {
            // Five frames outlast the request's three, so it has failed by now and the prompt must
            // stay quiet about it until the rating.
            run.rt->StepFrames(5);
            EXPECT_TRUE(Engine::UrlOpener::Opened().empty()) << "nothing opens while the screen shows";
        }
        run.rating->SetStarLevel(4);
        run.rating->SubmitRating();
        // Ten frames cover the longest path, a request of three frames, or a launch of three, with
        // some to spare for the fallback.
        run.rt->StepFrames(10);
        EXPECT_EQ(Engine::UrlOpener::Opened(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=" +
                                                       Engine::Application::identifier()});
        EXPECT_EQ(run.overlay->activeClickLockCount(), 0);
        // Each case has just one failing step, so this picks the code whose name the error line
        // must contain.
        ReviewErrorCode named = c.request != ReviewErrorCode::NoError ? c.request : c.launch;
        EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, Sdk::Review::ReviewErrorCodeName(named)));
    }
}

TEST_F(RatingTest, AmazonOpensItsDeepLinkAtOnceWithoutTheOverlay) {
    GameRun run(stored, AndroidStoreKind::AmazonAppStore, "");
    run.rating->ShowScreen(false, false);
    run.rating->SetStarLevel(5);
    run.rating->SubmitRating();
    // Checked with no frame stepped since the rating, so the link has to open inside SubmitRating.
    // The later checks confirm that neither the overlay nor a review request is used for this
    // store.
    EXPECT_EQ(Engine::UrlOpener::Opened(), std::vector<std::string>{"amzn://apps/android?p=" + Engine::Application::identifier()});
    EXPECT_EQ(run.overlay->activeClickLockCount(), 0);
    EXPECT_EQ(run.review().RequestCount(), 0);
    EXPECT_EQ(run.rating->GetMoreGamesURL(), "amzn://apps/android?p=" + Engine::Application::identifier() + "&showAll=1");
}

TEST_F(RatingTest, TheBundleIdIsEncodedIntoTheLinks) {
    GameRun play(stored, AndroidStoreKind::GooglePlay, "com.x&y=z #1");
    // In a query, a raw & would start a new parameter and a raw # would cut the link short. So &
    // becomes %26, = becomes %3D, the space %20 and # %23, while the dot stays as it is.
    EXPECT_EQ(play.rating->RateLinkURL(), "https://play.google.com/store/apps/details?id=com.x%26y%3Dz%20%231");
    EXPECT_EQ(play.rating->GetMoreGamesURL(), "https://play.google.com/store/apps/dev?id=123");
    play.rating->OpenAppStorePage();
    play.rating->OpenMoreGamesLink();
    // Both calls must open exactly the strings returned by the two getters above, in the order
    // called.
    EXPECT_EQ(Engine::UrlOpener::Opened(), (std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.x%26y%3Dz%20%231",
                                                     "https://play.google.com/store/apps/dev?id=123"}));
}

// How the prompt is left, and the two time scales expected afterwards: the game's own and the
// engine's.
struct ScaleCase {
    const char* what;
    bool inGame;
    int stars;  // 0: declined
    float globalAfter;
    float engineAfter;
};

TEST_F(RatingTest, TheGameStopsWhileTheScreenShowsAndResumesAsItWas) {
    // Both scales begin at 2. Leaving the prompt in play brings 2 back, while in the menu they
    // stay at 0. Three stars differ: the game's scale becomes 1 and the engine's stays at 0, and
    // at that point the thank-you object is showing.
    const std::vector<ScaleCase> cases = {
        {"declined in play", true, 0, 2, 2},
        {"declined in the menu", false, 0, 0, 0},
        {"three stars in play", true, 3, 1, 0},
        {"five stars in play", true, 5, 2, 2},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        stored->clear();
        GameRun run(stored, AndroidStoreKind::AmazonAppStore, "");
        run.globals->isInGame = c.inGame;
        // A value other than the usual 1 shows that the old scale is put back and not just reset.
        run.globals->timeScale = 2;
        Engine::Time::SetTimeScale(2);
        run.rating->ShowScreen(false, false);
        EXPECT_EQ(run.globals->timeScale, 0);
        EXPECT_EQ(Engine::Time::timeScale(), 0);
        // Both scales are 0 at this moment. Saving them again would replace the kept 2 with 0, and
        // the game would stay stopped after the prompt closes.
        run.rating->ShowScreen(false, true);
        EXPECT_EQ(run.rating->defaultTimeScale, 2) << "shown again: the kept scale stays";
        if (c.stars == 0) {
            run.rating->RateLater();
        } else {
            run.rating->SetStarLevel(c.stars);
            run.rating->SubmitRating();
        }
        EXPECT_EQ(run.globals->timeScale, c.globalAfter);
        EXPECT_EQ(Engine::Time::timeScale(), c.engineAfter);
    }
}

}  // namespace

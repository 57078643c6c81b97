/*
 * Drives the click-lock overlay through its show, hide and skip calls and checks the stack of
 * entries behind it. Each show pushes an entry with its own text, skip rule and opacity; hide and
 * skip pop the newest, and the one below comes back with its own elapsed time. Frames are stepped
 * with explicit lengths, so the 20-second wait for the skip button can be checked to the frame.
 * The banner fixture adds an ads manager and follows the hide depth that both objects keep in
 * step.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMob_Manager.h"
#include "game/services/ClickLockManager.h"
#include "tests/support/AdsSetup.h"

namespace {

struct ClickLockManagerTest : ::testing::Test {
    // The options have to be ready when the runtime is constructed, hence the lambda called in
    // place. The raw pointers below belong to objects in this runtime.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    ClickLockManager* overlay = nullptr;
    Engine::GameObject* container = nullptr;
    Engine::GameObject* skip = nullptr;
    Engine::Text* label = nullptr;
    Engine::Image* background = nullptr;

    void SetUp() override {
        rt.CreateScene("main");
        Engine::GameObject* root = rt.CreateGameObject("Click Lock");
        overlay = root->AddComponent<ClickLockManager>();
        container = rt.CreateGameObject("Container");
        container->transform()->SetParent(root->transform());
        skip = rt.CreateGameObject("Skip");
        skip->transform()->SetParent(container->transform());
        label = rt.CreateGameObject("Label")->AddComponent<Engine::Text>();
        background = container->AddComponent<Engine::Image>();
        background->colour = Engine::Colour(0.1f, 0.2f, 0.3f, 0.5f);
        overlay->container = container;
        overlay->skipOverlay = skip;
        overlay->centerText = label;
        overlay->background = background;
        // Container and skip button start hidden, so a test that finds them active knows the
        // overlay switched them on. The step afterwards gives the components their first frame
        // before any call.
        container->SetActive(false);
        skip->SetActive(false);
        rt.Step();
    }

    // Real time only: the overlay waits the same whatever the game speed.
    void Wait(int quarters) { rt.StepFrames(quarters, 0.25); }
};

TEST_F(ClickLockManagerTest, SkipButtonAfterTwentySecondsOfRealTime) {
    // Stopping game time shows that the wait does not depend on it.
    rt.clock().SetTimeScale(0);
    // Slow frames count in full: a start-up at one frame a second gets its skip after 20 frames.
    for (double frame : {0.25, 1.0}) {
        SCOPED_TRACE("frames of " + std::to_string(frame) + " s");
        overlay->ShowClickLock("Loading", true, false, false, false, true);
        EXPECT_TRUE(overlay->isVisible);
        EXPECT_TRUE(container->activeSelf());
        EXPECT_EQ(label->text, "Loading");
        // 80 frames of 0.25 s or 20 frames of 1 s; both divisions come out exact, so one frame
        // less is surely short of 20 s.
        int frames = static_cast<int>(20 / frame);
        rt.StepFrames(frames - 1, frame);
        EXPECT_FALSE(skip->activeSelf()) << "one frame short of 20 s";
        rt.StepFrames(1, frame);
        EXPECT_TRUE(skip->activeSelf()) << "20 s";
        // Empties the stack again, so the second frame length starts from a fresh entry.
        overlay->HideClickLock();
    }
}

TEST_F(ClickLockManagerTest, PauseOrFocusLossStartsTheWaitAgain) {
    overlay->ShowClickLock("Loading", true, false, false, false, true);
    // 15 s pass before the pause. If they were kept, the button would appear 5 s after resuming,
    // but 79 quarters (19.75 s) are not enough and the 80th is needed.
    Wait(60);
    rt.NotifyPause(true);
    Wait(200);
    EXPECT_FALSE(skip->activeSelf()) << "paused time does not count";
    rt.NotifyPause(false);
    Wait(79);
    EXPECT_FALSE(skip->activeSelf());
    Wait(1);
    EXPECT_TRUE(skip->activeSelf());
    // Losing focus takes back a button that is already showing, at once and without a frame in
    // between.
    rt.NotifyFocus(false);
    EXPECT_FALSE(skip->activeSelf());
}

TEST_F(ClickLockManagerTest, InstantSkipAndNoSkip) {
    overlay->ShowClickLock("Now", false, false, true, false, false);
    EXPECT_TRUE(skip->activeSelf());
    overlay->HideClickLock();
    // With neither the delayed nor the instant skip asked for, even 50 s bring no button.
    overlay->ShowClickLock("Never", false, false, false, false, false);
    Wait(200);
    EXPECT_FALSE(skip->activeSelf());
}

TEST_F(ClickLockManagerTest, NestedEntriesPopOneAtATime) {
    overlay->ShowClickLock("Loading", true, false, false, false, true);
    // The outer entry has 15 s behind it when the second one covers it.
    Wait(60);
    overlay->ShowClickLock("Hold On!", false, false, false, false, false);
    EXPECT_EQ(label->text, "Hold On!");
    EXPECT_EQ(overlay->activeClickLockCount(), 2);
    overlay->HideClickLock();
    EXPECT_TRUE(overlay->isVisible);
    EXPECT_TRUE(container->activeSelf());
    EXPECT_EQ(label->text, "Loading");
    // The skip button follows the uncovered entry's own time: 15 s so far, 5 s to go.
    EXPECT_FALSE(skip->activeSelf());
    Wait(20);
    EXPECT_TRUE(skip->activeSelf());
    overlay->SkipClickLock();
    EXPECT_FALSE(overlay->isVisible);
    EXPECT_FALSE(container->activeSelf());
    EXPECT_FALSE(skip->activeSelf());
    // Skipping and hiding with an empty stack must leave the count at 0, not take it below.
    overlay->SkipClickLock();
    overlay->HideClickLock();
    EXPECT_EQ(overlay->activeClickLockCount(), 0);
}

TEST_F(ClickLockManagerTest, CloseAllPreviousLeavesOneEntry) {
    for (int i = 0; i < 3; ++i) overlay->ShowClickLock("wait", true, false, false, false, false);
    overlay->ShowClickLock("Launching App Store", true, true, false, false, true);
    // Fatal on purpose: the lines below index the first entry. Three were pushed before, and the
    // close-all flag of the fourth call drops them.
    ASSERT_EQ(overlay->activeClickLockCount(), 1);
    EXPECT_EQ(overlay->activeClickLocks[0].centerTextString, "Launching App Store");
    EXPECT_TRUE(overlay->activeClickLocks[0].silentSkip == false);
}

TEST_F(ClickLockManagerTest, BackgroundAlphaFollowsOpacity) {
    overlay->ShowClickLock("a", true, false, false, false, true);
    // The last argument selects the opacity: true gives alpha 1 and false 0.8, in place of the
    // starting 0.5. The colour channels must come through unchanged.
    EXPECT_FLOAT_EQ(background->colour.a, 1.0f);
    overlay->ShowClickLock("b", true, false, false, false, false);
    EXPECT_FLOAT_EQ(background->colour.a, 0.8f);
    EXPECT_FLOAT_EQ(background->colour.r, 0.1f);
    EXPECT_FLOAT_EQ(background->colour.b, 0.3f);
}

struct OverlayBannerTest : ClickLockManagerTest {
    AdMob_Manager* ads = nullptr;
    void SetUp() override {
        // The base set-up comes first, since it creates the scene and the overlay that the ads
        // manager joins.
        ClickLockManagerTest::SetUp();
        ads = TestSupport::MakeAdsManager(rt);
        // One flag per banner slot: the first is wanted, the second is not.
        ads->bannerWantedVisible = {true, false};
    }
};

TEST_F(OverlayBannerTest, APushHidesTheWantedBannerAndItsPopGivesItBack) {
    overlay->ShowClickLock("Loading", true, false, false, false, true);
    EXPECT_TRUE(overlay->wasAdMobBannerVisible);
    EXPECT_EQ(ads->bannerOverlayDepth, 1);
    EXPECT_FALSE(ads->bannerWantedVisible[0]);
    overlay->HideClickLock();
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    EXPECT_TRUE(ads->bannerWantedVisible[0]);
    EXPECT_EQ(overlay->adMobBannerHideDepth, 0);
}

TEST_F(OverlayBannerTest, NoBannerWantedMeansNoneIsShownAfterwards) {
    // Selects the slot whose flag is false, so the push has nothing to hide and its pop nothing to
    // restore.
    ads->activeBannerRefId = 1;
    overlay->ShowClickLock("Loading", true, false, false, false, true);
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    overlay->HideClickLock();
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    EXPECT_EQ(ads->activeBannerRefId, 1);
    ads->activeBannerRefId = 7;  // outside the slots: not wanted
    overlay->ShowClickLock("Loading", true, false, false, false, true);
    overlay->HideClickLock();
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    EXPECT_EQ(ads->bannerWantedVisible, (std::vector<bool>{true, false})) << "nothing was hidden or shown";
}

TEST_F(OverlayBannerTest, OnlyThePopOfTheHidingEntryRestoresTheBanner) {
    overlay->ShowClickLock("Loading", true, false, false, false, true);
    // The ads manager no longer wants the banner while it is hidden as an overlay.
    ASSERT_FALSE(ads->bannerWantedVisible[0]);
    // By now the wanted flag is already false, so this entry records no hide of its own. That is
    // why only the first entry's pop may lower the depth.
    overlay->ShowClickLock("Hold On!", true, false, false, false, false);
    overlay->HideClickLock();
    EXPECT_EQ(ads->bannerOverlayDepth, 1) << "the inner entry hid nothing, so its pop gives nothing back";
    overlay->HideClickLock();
    overlay->HideClickLock();  // nothing left: hides only
    EXPECT_EQ(ads->bannerOverlayDepth, 0);
    EXPECT_TRUE(ads->bannerWantedVisible[0]);
}

}  // namespace

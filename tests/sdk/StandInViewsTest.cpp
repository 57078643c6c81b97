/*
 * Builds small scenes by hand and checks that banners, full-screen adverts, toasts and the review
 * sheet appear, move and vanish as the systems behind them change. Each test asks a system for
 * something, steps the runtime so that the view can catch up, and then looks at the scene objects.
 * The advert tests share a fixture that sets the screen and wires up the canvas, while the toast
 * and review tests make a runtime of their own. Stepping between a request and its check is
 * essential, because the views change their objects during frames and not inside the call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Finds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/AdvertPlaceholderView.h"
#include "sdk/ads/MobileAds.h"
#include "sdk/bridge/JavaVm.h"
#include "sdk/bridge/ToastView.h"
#include "sdk/review/ReviewManager.h"
#include "sdk/review/ReviewSheetView.h"

using namespace Sdk::Ads;

namespace {

Engine::RuntimeOptions Options() {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    return o;
}

// Builds one interface object. Panels and templates are passed active = false, so that a later
// activeSelf() of true can only come from the view under test. A null parent skips the parenting
// step, as for the root objects here.
Engine::GameObject* Child(Engine::Runtime& rt, const std::string& name, Engine::GameObject* parent, bool active = true) {
    Engine::GameObject* go = rt.CreateGameObject(name);
    go->AddComponent<Engine::RectTransform>();
    if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
    go->SetActive(active);
    return go;
}

Engine::Text* Label(Engine::Runtime& rt, const std::string& name, Engine::GameObject* parent) {
    return Child(rt, name, parent)->AddComponent<Engine::Text>();
}

// The stand-in's canvas as the start scene has it, on a 1280 x 720 screen at 320 dpi.
struct StandInViewsTest : ::testing::Test {
    // Must stay declared before sdk: members are initialised in declaration order, and sdk is a
    // reference fetched from this runtime.
    Engine::Runtime rt{Options()};
    MobileAds& sdk = rt.System<MobileAds>();
    AdvertPlaceholderView* view = nullptr;
    Engine::GameObject* panel = nullptr;
    Engine::GameObject* reward = nullptr;
    Engine::Text* title = nullptr;
    Engine::Text* unit = nullptr;

    void SetUp() override {
        Engine::DeviceProfile profile;
        profile.screenWidth = 1280;
        profile.screenHeight = 720;
        // At 320 dpi one dp is 320 / 160 = 2 pixels, which is the factor behind all the pixel
        // sizes expected below.
        profile.dpi = 320;
        rt.device().ApplyProfile(profile);
        rt.CreateScene("start");
        sdk.SetRaiseAdEventsOnMainThread(true);
        Engine::GameObject* root = Child(rt, "Stand-in", nullptr);
        root->AddComponent<Engine::Canvas>();
        // The template is named plain "Banner" and stays inactive, so Copy, which looks for
        // "Banner " plus a unit id, does not take it for a drawn banner.
        Engine::GameObject* banner = Child(rt, "Banner", root, false);
        banner->AddComponent<Engine::Image>();
        Label(rt, "Label", banner);
        panel = Child(rt, "Full Screen", root, false);
        title = Label(rt, "Title", panel);
        unit = Label(rt, "Unit", panel);
        reward = Child(rt, "Reward", panel, false);
        view = root->AddComponent<AdvertPlaceholderView>();
        // The references are filled in before the Step below, so the first stepped frame already
        // finds them set.
        view->bannerTemplate = banner;
        view->fullScreenPanel = panel;
        view->fullScreenTitle = title;
        view->fullScreenUnit = unit;
        view->rewardEarned = reward;
        rt.Step();
    }

    // Finds the object drawn for a unit id. Null means either that there is none or that it is
    // inactive, so a hidden banner and a destroyed one look the same to the tests.
    Engine::GameObject* Copy(const std::string& unitId) {
        Engine::GameObject* go = Engine::GameObject::Find("Banner " + unitId);
        return go != nullptr && go->activeInHierarchy() ? go : nullptr;
    }
};

// Where each position puts a 320 x 50 dp banner (640 x 100 px) on the screen, top-left origin.
TEST_F(StandInViewsTest, BannerPositionsOnTheScreen) {
    struct Case {
        AdPosition position;
        Engine::Rect rect;
    };
    // The numbers follow from the 1280 x 720 screen: right is 1280 - 640 = 640, bottom is 720 -
    // 100 = 620, and the centre is (1280 - 640) / 2 = 320 by (720 - 100) / 2 = 310.
    for (const Case& c : {Case{AdPosition::Top, {320, 0, 640, 100}}, Case{AdPosition::Bottom, {320, 620, 640, 100}},
                          Case{AdPosition::TopLeft, {0, 0, 640, 100}}, Case{AdPosition::TopRight, {640, 0, 640, 100}},
                          Case{AdPosition::BottomLeft, {0, 620, 640, 100}},
                          Case{AdPosition::BottomRight, {640, 620, 640, 100}},
                          Case{AdPosition::Center, {320, 310, 640, 100}}}) {
        // No advert is loaded here: the rectangle is known from the size and position alone.
        Engine::Rect r = sdk.CreateBannerView("u", AdSize::Banner(), c.position)->ScreenRect();
        EXPECT_EQ(r, c.rect) << AdPositionName(c.position);
    }
    // Doubled to pixels, the offset 10, 20 becomes 20, 40 and the size 100 x 40 becomes 200 x 80.
    Engine::Rect custom = sdk.CreateBannerView("u", AdSize(100, 40), 10, 20)->ScreenRect();
    EXPECT_EQ(custom, (Engine::Rect{20, 40, 200, 80})) << "x, y in dp";
}

TEST_F(StandInViewsTest, EachBannerOnScreenIsDrawnAtItsPlaceWithItsUnitUntilItGoes) {
    auto bottom = sdk.CreateBannerView("banner-bottom", AdSize::Banner(), AdPosition::Bottom);
    auto centre = sdk.CreateBannerView("banner-centre", AdSize(100, 40), 10, 20);
    bottom->LoadAd({});
    centre->LoadAd({});
    EXPECT_EQ(Copy("banner-bottom"), nullptr) << "not loaded yet";
    rt.StepFrames(3);
    Engine::GameObject* drawn = Copy("banner-bottom");
    ASSERT_NE(drawn, nullptr);
    auto* rect = drawn->GetComponent<Engine::RectTransform>();
    // Screen rectangles count y downwards from the top, while anchored positions count it upwards,
    // so a top edge at 620 becomes -620.
    EXPECT_EQ(rect->anchoredPosition, (Engine::Vector2{320, -620}));
    EXPECT_EQ(rect->sizeDelta, (Engine::Vector2{640, 100}));
    EXPECT_EQ(drawn->GetComponentInChildren<Engine::Text>()->text, "Banner advert (stand-in)  banner-bottom");
    ASSERT_NE(Copy("banner-centre"), nullptr);
    // Later siblings are drawn on top, so the panel has to remain the last child even after banner
    // copies have joined the canvas.
    EXPECT_EQ(panel->transform()->GetSiblingIndex(),
              static_cast<int>(panel->transform()->parent()->Children().size()) - 1)
        << "full-screen adverts are drawn over banners";
    EXPECT_EQ(Copy("banner-centre")->GetComponent<Engine::RectTransform>()->anchoredPosition,
              (Engine::Vector2{20, -40}));
    bottom->SetPosition(AdPosition::Top);
    rt.Step();
    // Reads through the pointer taken before the move, so the view has to shift the existing copy
    // and not replace it.
    EXPECT_EQ(rect->anchoredPosition, (Engine::Vector2{320, 0})) << "moved";
    // One banner is hidden and the other destroyed; both leave the screen, but only the hidden one
    // is brought back by Show below.
    bottom->Hide();
    centre->Destroy();
    rt.StepFrames(2);
    EXPECT_EQ(Copy("banner-bottom"), nullptr);
    EXPECT_EQ(Copy("banner-centre"), nullptr);
    bottom->Show();
    rt.Step();
    EXPECT_NE(Copy("banner-bottom"), nullptr) << "back";
}

TEST_F(StandInViewsTest, AnOpenAdvertIsAPanelOverAllThatItsCloseButtonCloses) {
    struct Case {
        FullScreenAd::Kind kind;
        std::optional<Reward> reward;
        std::optional<double> rewardAfterClose;
        const char* title;
        bool rewardShown;
    };
    // The reward label is expected only when a reward is scripted and is not put off until after
    // closing. The third case delays it by 1.0 second and the fourth has none, so both expect it
    // hidden.
    for (const Case& c : {Case{FullScreenAd::Kind::Interstitial, std::nullopt, std::nullopt,
                               "Interstitial advert (stand-in)", false},
                          Case{FullScreenAd::Kind::Rewarded, Reward{"coins", 1}, std::nullopt,
                               "Rewarded advert (stand-in)", true},
                          Case{FullScreenAd::Kind::Rewarded, Reward{"coins", 1}, 1.0, "Rewarded advert (stand-in)",
                               false},
                          Case{FullScreenAd::Kind::Rewarded, std::nullopt, std::nullopt, "Rewarded advert (stand-in)",
                               false}}) {
        ShowScript show;
        // Manual timing keeps the advert open until something closes it, which the thirty idle
        // frames below rely on.
        show.closed = Sdk::Timing::Manual();
        show.reward = c.reward;
        show.rewardSecondsAfterClose = c.rewardAfterClose;
        sdk.script.show = show;
        std::shared_ptr<FullScreenAd> ad;
        // The generic second parameter lets one lambda serve both load calls, whatever error type
        // each passes.
        auto loaded = [&](std::shared_ptr<FullScreenAd> made, const auto&) { ad = made; };
        if (c.kind == FullScreenAd::Kind::Interstitial) sdk.LoadInterstitialAd("full-unit", {}, loaded);
        else sdk.LoadRewardedAd("full-unit", {}, loaded);
        rt.StepFrames(3);
        ASSERT_TRUE(ad);
        bool closed = false;
        ad->onAdFullScreenContentClosed = [&] { closed = true; };
        ad->Show([](const Reward&) {});
        rt.StepFrames(3);
        EXPECT_TRUE(panel->activeSelf()) << c.title;
        EXPECT_EQ(title->text, c.title);
        EXPECT_EQ(unit->text, "full-unit");
        EXPECT_EQ(reward->activeSelf(), c.rewardShown) << c.title;
        rt.StepFrames(30);
        EXPECT_TRUE(panel->activeSelf()) << "stays until closed";
        view->Close();
        rt.StepFrames(2);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(panel->activeSelf());
        // Returns false because the view's Close has already ended the advert.
        EXPECT_FALSE(sdk.CloseOpenAdvert()) << "nothing open";
        ad->Destroy();
    }
}

TEST(ToastViewTest, TheLastToastShowsForItsSecondsOrUntilHidden) {
    Engine::Runtime rt{Options()};
    rt.CreateScene("start");
    Engine::GameObject* root = Child(rt, "Toast", nullptr);
    Engine::GameObject* panel = Child(rt, "Panel", root, false);
    auto* view = root->AddComponent<Sdk::Bridge::ToastView>();
    view->panel = panel;
    view->label = Label(rt, "Label", panel);
    auto& java = rt.System<Sdk::Bridge::JavaVm>();
    auto toasts = java.FindClass("com.zumbrel.zumbrelcore.Toasts");
    Sdk::Bridge::JavaObject context{2, "context"};
    // The last argument is the toast's duration in seconds.
    java.CallStatic(toasts, "Show", Sdk::Bridge::JavaType::Void, {context, std::string("Test mode enabled"), int32_t{2}});
    rt.Step();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(view->label.Get()->text, "Test mode enabled");
    // Checks both sides of the limit: 1.9 seconds is still within the two, and a further 0.2
    // passes it.
    rt.StepSeconds(1.9f);
    EXPECT_TRUE(panel->activeSelf());
    rt.StepSeconds(0.2f);
    EXPECT_FALSE(panel->activeSelf()) << "its two seconds are up";
    // Ten seconds is far longer than the frames stepped here, so the panel can only go away
    // through Hide.
    java.CallStatic(toasts, "Show", Sdk::Bridge::JavaType::Void, {context, std::string("Second"), int32_t{10}});
    rt.Step();
    EXPECT_TRUE(panel->activeSelf());
    java.CallStatic(toasts, "Hide", Sdk::Bridge::JavaType::Void, {});
    rt.Step();
    EXPECT_FALSE(panel->activeSelf()) << "hidden";
}

TEST(ReviewSheetViewTest, ShowsWhileTheLaunchRunsUntilItEndsOrIsClosed) {
    Engine::Runtime rt{Options()};
    rt.CreateScene("start");
    auto& review = rt.System<Sdk::Review::ReviewManager>();
    Engine::GameObject* root = Child(rt, "Review", nullptr);
    Engine::GameObject* sheet = Child(rt, "Sheet", root, false);
    auto* view = root->AddComponent<Sdk::Review::ReviewSheetView>();
    view->sheet = sheet;
    auto request = review.RequestReviewFlow();
    rt.StepFrames(3);
    ASSERT_TRUE(request->IsDone());
    // Both passes launch with the same finished request. The first lets the launch run out over
    // thirty frames; the second ends it early through the view, and gets just the one Step below.
    for (bool closeByHand : {false, true}) {
        auto launch = review.LaunchReviewFlow(request->GetResult());
        rt.StepFrames(3);
        EXPECT_TRUE(sheet->activeSelf());
        EXPECT_FALSE(launch->IsDone());
        if (closeByHand) view->Close();
        else rt.StepFrames(30);
        rt.Step();
        EXPECT_TRUE(launch->IsDone()) << closeByHand;
        EXPECT_FALSE(sheet->activeSelf()) << closeByHand;
    }
}

}  // namespace

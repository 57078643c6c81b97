/*
 * Checks how the free screen area becomes a centre banner request in density-independent units,
 * and how the advert button limits its requests. The layout tests set a device profile, run
 * UpdateBannerScaling and read the outcome from the manager's debug log, so debugLogging must be
 * on before the call. The size is the screen less insets, side bar, bottom buttons and margins,
 * divided by dpi/160. The button test follows one timestamp in the globals, which changes only
 * when a press gets through.
 */
#include "engine/ui/PointerEventData.h"
#include "game/ads/AdButton.h"
#include "game/ads/ExampleDynamicBannerPositioning.h"
#include "game/foundation/GlobalVariables.h"
#include "game/services/PersonalisationManagerInteraction.h"
#include "sdk/bridge/JavaVm.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

// Sizes here are in pixels, while the expected text is in dp. The safe area is x, y, width,
// height: {88, 0, 1832, 1080} on a 1920 wide screen is an 88 pixel inset on the left.
struct LayoutCase {
    const char* name;
    float dpi;
    Engine::Rect safeArea;
    float sideBar;
    const char* load;  // the centre banner asked for, or none
};

class BannerLayoutTest : public AdsFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(BannerLayoutTest, TheFreeAreaInDp) {
    const LayoutCase& c = GetParam();
    Engine::DeviceProfile profile;
    profile.platform = Engine::DevicePlatform::Android;
    profile.screenWidth = 1920;
    profile.screenHeight = 1080;
    profile.dpi = c.dpi;
    profile.safeArea = c.safeArea;
    rt.device().ApplyProfile(profile);
    rt.CreateScene("start");
    // Built directly rather than through Make, which would apply its own device profile over the
    // one set above.
    ads = TestSupport::MakeAdsManager(rt);
    ads->debugLogging = true;
    auto* layout = rt.CreateGameObject("Layout")->AddComponent<ExampleDynamicBannerPositioning>();
    layout->adMarginPixels = {20, 20};
    layout->sideBarWidth = c.sideBar;
    layout->bottomButtonHeight = 200;
    layout->UpdateBannerScaling(true);
    if (c.load != nullptr) {
        EXPECT_EQ(Lines(std::string("AdMob Debug - LoadBannerAd(") + c.load + ", True, 1)"), 1u);
        // The ads are not initialised in this test, so the wish for slot 1 is checked rather than
        // a visible banner.
        EXPECT_TRUE(ads->bannerWantedVisible[1]);
    } else {
        // Searches for the call without its arguments, so a request for another slot or size would
        // be counted too.
        EXPECT_EQ(Lines("AdMob Debug - LoadBannerAd("), 0u);
        EXPECT_EQ(Lines("Centre banner not loaded"), 1u);
    }
}

// At 480 dpi three pixels make one dp. With no insets the width is 1920 - 300 - 40 = 1580, or 527
// dp, and the height is 1080 - 200 - 20 = 860, or 287 dp. A left inset of 88 moves x to 108 / 3 =
// 36 and narrows the width to 1492 / 3 = 497. An inset on the right alone changes nothing. A side
// bar of 1900 leaves a negative width, so no banner is asked for.
INSTANTIATE_TEST_SUITE_P(
    Screens, BannerLayoutTest,
    ::testing::Values(LayoutCase{"no_insets", 480, {0, 0, 1920, 1080}, 300, "527x287, 7, 7"},
                      LayoutCase{"left_inset", 480, {88, 0, 1832, 1080}, 300, "497x287, 36, 7"},
                      LayoutCase{"right_inset_alone", 480, {0, 0, 1832, 1080}, 300, "527x287, 7, 7"},
                      LayoutCase{"density_zero", 0, {0, 0, 1920, 1080}, 300, "1580x860, 20, 20"},
                      LayoutCase{"no_room", 480, {0, 0, 1920, 1080}, 1900, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BannerLayoutConversionTest, HalvesGoToTheEvenNeighbour) {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    Engine::Runtime rt{std::move(o)};
    rt.CreateScene("start");
    auto* layout = rt.CreateGameObject("Layout")->AddComponent<ExampleDynamicBannerPositioning>();
    // 320 dpi gives two pixels per dp, so odd pixel counts land exactly on a half: 2.5 goes down
    // to 2 and 3.5 goes up to 4.
    layout->dpi = 320;
    EXPECT_EQ(layout->PxToDp(5), 2);
    EXPECT_EQ(layout->PxToDp(7), 4);
    EXPECT_EQ(layout->DpToPx(3), 6);
    // A density of zero is replaced by 160, where one pixel is one dp, so the conversion never
    // divides by zero.
    layout->dpi = 0;
    EXPECT_EQ(layout->PxToDp(7), 7);
    EXPECT_FLOAT_EQ(layout->dpi, 160) << "stored once used";
}

TEST_F(AdsFixture, TheAdvertButtonAsksFourFramesLaterThroughTheNinetySecondGate) {
    Make();
    Ready();
    auto* consentInteraction = rt.CreateGameObject("Consent")->AddComponent<PersonalisationManagerInteraction>();
    consentInteraction->isContinueToGameCalled = true;
    auto* globals = rt.CreateGameObject("Globals")->AddComponent<Foundation::GlobalVariables>();
    auto* button = rt.CreateGameObject("Advert")->AddComponent<AdButton>();
    rt.Step();
    Engine::PointerEventData click;
    button->OnPointerClick(click);
    rt.StepFrames(3);
    // Three frames are one short of the delay, so nothing has been stamped. The starting value
    // lies far enough back for the first press to pass the 90 second gate.
    EXPECT_EQ(globals->lastIntersTime, -999);
    rt.Step();
    float first = globals->lastIntersTime;
    EXPECT_NE(first, -999);
    EXPECT_TRUE(ads->intWantedVisible[0]);
    rt.StepSeconds(60);
    button->OnPointerClick(click);
    rt.StepFrames(5);
    EXPECT_EQ(globals->lastIntersTime, first) << "within 90 s";
    // 60 + 31 seconds puts the third press just past the gate. The refused press in between must
    // not have moved the timestamp, or this one would be refused as well.
    rt.StepSeconds(31);
    button->OnPointerClick(click);
    rt.StepFrames(5);
    EXPECT_GT(globals->lastIntersTime, first);
}

TEST_F(AdsFixture, TheSafeAreaComesFromTheJavaSide) {
    // The profile has no insets; the Java side's answer wins when it has exactly four numbers.
    struct Case {
        Engine::JsonValue answer;
        const char* load;
    };
    // The first answer gives the same banner as a left inset of 88 in the profile. The array of
    // three and the null are ignored, which leaves the full screen and 527 dp.
    for (const Case& c : {Case{Engine::JsonValue::array({88, 0, 1832, 1080}), "497x287, 36, 7"},
                          Case{Engine::JsonValue::array({88, 0, 1832}), "527x287, 7, 7"},
                          Case{Engine::JsonValue(nullptr), "527x287, 7, 7"}}) {
        // The log is emptied each round because two cases expect the same text, and each must find
        // exactly one line of its own.
        sink->Clear();
        Engine::DeviceProfile profile;
        profile.platform = Engine::DevicePlatform::Android;
        profile.screenWidth = 1920;
        profile.screenHeight = 1080;
        profile.dpi = 480;
        rt.device().ApplyProfile(profile);
        rt.System<Sdk::Bridge::JavaVm>().script.answers["SystemInfo.GetSafeZone"] = {c.answer};
        // One manager serves all the rounds; only the profile, the Java answer and the layout
        // object are new each time.
        if (ads == nullptr) {
            rt.CreateScene("start");
            ads = TestSupport::MakeAdsManager(rt);
            ads->debugLogging = true;
        }
        auto* layout = rt.CreateGameObject("Layout")->AddComponent<ExampleDynamicBannerPositioning>();
        layout->adMarginPixels = {20, 20};
        layout->sideBarWidth = 300;
        layout->bottomButtonHeight = 200;
        layout->UpdateBannerScaling(false);
        EXPECT_EQ(Lines(std::string("AdMob Debug - LoadBannerAd(") + c.load + ", False, 1)"), 1u) << c.answer.dump();
    }
}

}  // namespace

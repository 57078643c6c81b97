/*
 * Covers what the promotion manager exchanges with the services around it: installed packages from
 * the Android bridge, analytics events, opened links, the stored cache and crash report lines. The
 * package tests use BridgeRun, which feeds a device profile to a fresh runtime for each case,
 * while the others use the shared fixture. Outgoing calls are read back from recorded analytics,
 * SDK log records and the opener's list, after stepping a few frames so that they have been sent.
 */
#include "tests/game/crosspromo/PromoFixture.h"

#include "engine/core/UrlOpener.h"
#include "engine/device/DeviceProfile.h"
#include "tests/support/ReadyAnalytics.h"

namespace {

using namespace PromoTest;

// A runtime on Android whose Java side lists these packages per prefix, with analytics ready.
struct BridgeRun {
    Engine::Runtime rt{Options()};
    IAS_Manager* m = nullptr;
    explicit BridgeRun(const nlohmann::json& packages) {
        nlohmann::json profile = {{"platform", "android"}};
        // A null value leaves the bridge section out of the profile altogether, which is different
        // from a bridge that answers with an empty text.
        if (!packages.is_null()) profile["bridge"] = {{"packages", packages}};
        auto read = Engine::DeviceProfile::FromText(profile.dump());
        rt.device<Engine::DeviceInfo>().ApplyProfile(*read.profile);
        rt.device<Engine::DeviceInfo>().identifier = "com.zumbrel.aerodrome";
        rt.CreateScene("main");
        TestSupport::MakeFirebaseReady(rt);
        m = rt.CreateGameObject("IAS")->AddComponent<IAS_Manager>();
    }
    // Returns the values sent for this one property in order, so a test can check both the count
    // and that it went out once.
    std::vector<std::string> InstalledCounts() {
        std::vector<std::string> sent;
        for (const auto& s : TestSupport::AnalyticsSent(rt))
            if (s.call == "Analytics.SetUserProperty" && s.name == "zumbrel_games_installed") sent.push_back(s.text);
        return sent;
    }
};

TEST(InstalledPackages, AnswersOfTheBridge) {
    struct Case {
        const char* name;
        nlohmann::json packages;
        std::vector<std::string> apps;
        const char* count;
    };
    // The reported count and the app list can differ. "com.zumbrel.a, ,com.zumbrel.B," has three
    // pieces and reports 3, but the blank one is not listed and the last is stored in lower case.
    // An answer of two characters is ignored, while "ab," with three yields one app.
    const Case cases[] = {
        {"none", nullptr, {}, "0"},
        {"own answer under three characters", {{"com.zumbrel.", "ab"}, {"zaz.ozuzevezirada.", "zaz.ozuzevezirada.x,"}},
         {"zaz.ozuzevezirada.x"}, "1"},
        {"own answer of three", {{"com.zumbrel.", "ab,"}}, {"ab"}, "1"},
        {"a blank piece", {{"com.zumbrel.", "com.zumbrel.a, ,com.zumbrel.B,"}}, {"com.zumbrel.a", "com.zumbrel.b"}, "3"},
        {"no final comma", {{"com.zumbrel.", "com.zumbrel.a,com.zumbrel.b"}}, {"com.zumbrel.a", "com.zumbrel.b"}, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BridgeRun run(c.packages);
        run.m->UpdateInstalledPackages();
        run.rt.StepFrames(2);
        EXPECT_EQ(run.m->installedApps, c.apps);
        EXPECT_FALSE(run.m->IsPackageInstalled("com.other.game"));
        EXPECT_EQ(run.InstalledCounts(), std::vector<std::string>{c.count});
        // This stored flag is what carries "already sent" past the call, so the second update
        // below adds no further property.
        EXPECT_EQ(run.rt.settings().GetInt("IASTotalGamesLogged"), 1);
        run.m->UpdateInstalledPackages();  // sent once per installation
        run.rt.StepFrames(2);
        EXPECT_EQ(run.InstalledCounts().size(), 1u);
    }
}

TEST(InstalledPackages, InstalledGamesAreMatchedByPartOfTheName) {
    BridgeRun run(nlohmann::json{{"com.zumbrel.", "com.zumbrel.rally,"}});
    run.m->UpdateInstalledPackages();
    // The installed "com.zumbrel.rally" is contained in the longer name asked for once case is
    // ignored. The tractor game shares only the prefix, which is not enough.
    EXPECT_TRUE(run.m->IsPackageInstalled("COM.ZUMBREL.RALLY.free"));
    EXPECT_FALSE(run.m->IsPackageInstalled("com.zumbrel.tractor"));
}

using Services = Fixture;

TEST_F(Services, EveryTapLogsTheClickEventAndTheLinkGoesToTheOpener) {
    TestSupport::MakeFirebaseReady(rt);
    rt.device<Engine::DeviceInfo>().SetReachability(Engine::NetworkReachability::None);
    IAS_Manager* m = Make();
    m->StoreInitializeFinished(StoreKind::GooglePlay);
    rt.StepFrames(3);
    // The same id is tapped three times to show that repeated clicks are not merged into one
    // event.
    for (int i = 0; i < 3; ++i) m->OnClick(7);
    m->OpenURL("https://play.google.com/store/apps/details?id=x");
    m->OpenURL("javascript:alert(1)");
    rt.StepFrames(10);
    int clicks = 0;
    for (const auto& s : TestSupport::AnalyticsSent(rt)) clicks += s.call == "Analytics.LogEvent" && s.name == "ias_click";
    EXPECT_EQ(clicks, 3);
    // Comparing the whole list also proves that the script link was not passed on, since only the
    // https link is in it.
    EXPECT_EQ(Engine::UrlOpener::Opened(), std::vector<std::string>{"https://play.google.com/store/apps/details?id=x"});
}

TEST_F(Services, ACacheThatIsNotBase64IsRebuilt) {
    EXPECT_FALSE(IAS_Manager::DecodeIASData("not base64 at all!"));
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, "IAS data corrupt - it will be rebuilt | "));
    rt.settings().SetString("IASAdvertData", "%%%%");
    IAS_Manager* m = Make();
    // A cache that cannot be decoded makes the load report false and leaves no half-read slots
    // behind.
    EXPECT_FALSE(m->LoadIASData());
    EXPECT_TRUE(m->advertData.slotInts.empty());
}

TEST_F(Services, RefusedListsReachTheCrashReport) {
    TestSupport::MakeFirebaseReady(rt);
    // Registered before Start because the list is requested during its frames. The status code has
    // to turn up in the crash report line as "HTTP/1.1 500".
    Serve(ListUrl, "", 500);
    Start(10);
    bool reported = false;
    for (const auto& r : rt.FindSystem<Sdk::SdkLog>()->Records())
        reported |= r.call == "Crashlytics.Log" && r.args.value("message", "") == "IAS JSON download error - HTTP/1.1 500";
    EXPECT_TRUE(reported);
}

}  // namespace

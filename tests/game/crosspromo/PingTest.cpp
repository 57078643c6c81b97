/*
 * Checks the reports sent to the server for ads shown and clicked, and the opening of the store
 * link after a click. The manager is started offline, so the pings are the sole traffic and the
 * request list can be compared exactly. A failed ping is counted by its link in failedPingURLs,
 * and activePings follows those under way. OpenURL waits for such a ping, but no longer than two
 * seconds.
 */
#include "tests/game/crosspromo/PromoFixture.h"

namespace {

using namespace PromoTest;

const std::string Track7 = Own + "/track/1/7";
const std::string Click7 = Own + "/click/1/7";

struct Pings : Fixture {
    IAS_Manager* m = nullptr;
    Pings() {
        rt.device<Engine::DeviceInfo>().SetReachability(Engine::NetworkReachability::None);
        m = Make();
        m->StoreInitializeFinished(StoreKind::GooglePlay);
        rt.StepFrames(3);
    }
};

TEST_F(Pings, ImpressionsAndClicksAreReportedOncePerAdAndRun) {
    Serve(Track7, "");
    Serve(Click7, "");
    m->OnImpression(7);
    m->OnImpression(7);
    // -1 is what GetAdId gives when there is no ad, so it must send nothing.
    m->OnImpression(-1);
    for (int i = 0; i < 3; ++i) m->OnClick(7);
    rt.StepFrames(5);
    EXPECT_EQ(net->requests, (std::vector<std::string>{Track7, Click7}));
    EXPECT_TRUE(Logged("Logging IAS impression to: " + Track7));
    EXPECT_TRUE(Logged("Successfully pinged: " + Click7));
    EXPECT_TRUE(m->failedPingURLs.empty());
}

TEST_F(Pings, OnlyCodeTwoHundredCounts) {
    using R = Engine::WebResult;
    struct Case {
        const char* name;
        Engine::FakeTransport::Answer answer;
        bool ok;
    };
    // 204 counts as failed although HTTP calls it a success.
    const Case cases[] = {{"200", {R::Success, 200, "", "", 1}, true},
                          {"204", {R::Success, 204, "", "", 1}, false},
                          {"404", {R::Success, 404, "", "", 1}, false},
                          {"refused", {R::ConnectionError, 0, "", "Connection refused", 1}, false}};
    int id = 10;
    for (const Case& c : cases) {
        std::string link = Own + "/track/1/" + std::to_string(id);
        net->SetAnswer(link, c.answer);
        // A new id for each case, because a second impression of the same ad in one run would not
        // be sent.
        m->OnImpression(id++);
        rt.StepFrames(3);
        EXPECT_EQ(m->failedPingURLs.count(link), c.ok ? 0u : 1u) << c.name;
        EXPECT_EQ(m->activePings, 0) << c.name;
    }
}

TEST_F(Pings, RetriesSendOnePerFailureAndClearOnSuccess) {
    // Called directly, this isn't held to one report per ad, so the same link can fail twice.
    m->PingURL(Track7);
    m->PingURL(Track7);
    rt.StepFrames(3);
    ASSERT_EQ(m->failedPingURLs[Track7], 2);
    m->RetryFailedPings();
    rt.StepFrames(3);
    // Two first tries plus two retries. Both retries fail again, so the count stays at 2 and
    // doesn't grow to 4.
    EXPECT_EQ(net->CountOf(Track7), 4);
    EXPECT_EQ(m->failedPingURLs[Track7], 2);
    EXPECT_TRUE(Logged("Invalid response retrying URL ping - " + Track7 + " response code: 0"));
    Serve(Track7, "");
    m->RetryFailedPings();
    rt.StepFrames(3);
    EXPECT_EQ(net->CountOf(Track7), 6);
    // Uses count, because the index operator would create the entry it is looking for.
    EXPECT_EQ(m->failedPingURLs.count(Track7), 0u);
}

TEST_F(Pings, TheLinkOpensAfterThePingOrAfterTwoSecondsOfRealTime) {
    // Answered after 10 frames: the link waits for it.
    net->SetAnswer(Click7, {Engine::WebResult::Success, 200, "", "", 10});
    m->OnClick(7);
    m->OpenURL("https://play.google.com/store/apps/details?id=x");
    // One frame short of the answer; the three frames after it leave room for the link to open.
    rt.StepFrames(9);
    EXPECT_FALSE(Logged("IAS opening "));
    rt.StepFrames(3);
    EXPECT_TRUE(Logged("IAS opening https://play.google.com/store/apps/details?id=x"));

    // A ping that hangs: 2 s of real time, even with the game stopped.
    sink->Clear();
    const std::string hang = Own + "/click/1/8";
    net->SetAnswer(hang, {Engine::WebResult::Success, 200, "", "", -1});
    // With game time stopped, a wait measured in scaled time would never end.
    rt.clock().SetTimeScale(0);
    m->OnClick(8);
    m->OpenURL("market://details?id=y");
    // 1.9 s is just short of the limit, and the 0.2 s below bring it to 2.1 s.
    rt.StepSeconds(1.9);
    EXPECT_FALSE(Logged("IAS opening "));
    rt.StepSeconds(0.2);
    EXPECT_TRUE(Logged("IAS opening market://details?id=y"));
}

TEST_F(Pings, StoppingEverythingDropsPendingPingsAndTheirCount) {
    net->SetAnswer(Track7, {Engine::WebResult::Success, 200, "", "", -1});
    m->OnImpression(7);
    m->OpenURL("https://example.test/x");
    rt.Step();
    EXPECT_EQ(m->activePings, 1);
    // Must stop the waiting link as well as the ping, or the store would open after the actions
    // were called off.
    m->ForceStopIASActions();
    rt.StepFrames(200);
    EXPECT_EQ(m->activePings, 0);
    EXPECT_EQ(net->cancelled, 1);
    EXPECT_FALSE(Logged("IAS opening "));
}

}  // namespace

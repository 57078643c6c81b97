/*
 * Checks the manager's data side: which list it asks for, when it starts, what it does with good
 * and bad answers, and how its records are saved and read back. The store, the app's identifier
 * and the platform pick the server and list; a good answer is merged, announced and saved some
 * frames later, while a bad one leaves the cached records in place. The last two tests leave the
 * manager out and drive the encoding directly, with a round trip and with damaged data. Tests that
 * count frames depend on no save or request being pending from before.
 */
#include "tests/game/crosspromo/PromoFixture.h"

#include "engine/device/DeviceProfile.h"
#include "engine/io/Files.h"
#include "game/crosspromo/IASDataCodec.h"
#include "game/services/CrossPlatformManager.h"

namespace {

using namespace PromoTest;

// Brand decides the server for Google Play and the Mac store, and platform decides the list for
// Google Play. Amazon gives list 2 on the own server for both brands shown. Stores that aren't
// supported give no choice at all, so the remaining columns of those rows are unused.
TEST(IASListChoice, StoreBrandAndPlatformPickTheList) {
    using P = IAS_Manager::Platform;
    struct Case {
        StoreKind store;
        bool own;
        P platform;
        bool supported, ownServer;
        int list;
    };
    const Case cases[] = {
        {StoreKind::GooglePlay, true, P::Standard, true, true, 1},   {StoreKind::GooglePlay, true, P::TV, true, true, 6},
        {StoreKind::GooglePlay, false, P::Standard, true, false, 4}, {StoreKind::GooglePlay, false, P::TV, true, false, 8},
        {StoreKind::AmazonAppStore, true, P::TV, true, true, 2},     {StoreKind::AmazonAppStore, false, P::Standard, true, true, 2},
        {StoreKind::AppleAppStore, true, P::Standard, true, true, 3}, {StoreKind::MacAppStore, false, P::TV, true, false, 9},
        {StoreKind::WinRT, true, P::Standard, false, false, 0},      {StoreKind::NotSpecified, false, P::Standard, false, false, 0},
    };
    for (const Case& c : cases) {
        auto choice = IAS_Manager::ListFor(c.store, c.own, c.platform);
        ASSERT_EQ(choice.has_value(), c.supported) << int(c.store) << c.own;
        // Skips the rows without a choice, which would otherwise be dereferenced below.
        if (!choice) continue;
        EXPECT_EQ(choice->ownServer, c.ownServer) << int(c.store) << c.own;
        EXPECT_EQ(choice->list, c.list) << int(c.store) << c.own;
    }
}

using ManagerData = Fixture;

TEST_F(ManagerData, AnUnsupportedStoreSendsNothing) {
    IAS_Manager* m = Make();
    m->StoreInitializeFinished(StoreKind::WinRT);
    rt.StepFrames(30);
    EXPECT_TRUE(Logged("IAS not supported on this app store!"));
    EXPECT_FALSE(m->storeSupportsIAS());
    EXPECT_TRUE(net->requests.empty());
    // Game code may call these without knowing that the store isn't supported. They must do
    // nothing, or answer "not ready" and -1.
    IAS_Manager::RefreshBanners(IASAdSize::Square, false);
    EXPECT_FALSE(IAS_Manager::IsAdReady(IASAdSize::Square, 0));
    EXPECT_EQ(IAS_Manager::GetAdId(IASAdSize::Square, 0), -1);
}

TEST_F(ManagerData, SisterBrandUsesItsOwnServer) {
    // The identifier tells the brands apart. It has to be set before the store notice, when the
    // server and list are chosen.
    rt.device<Engine::DeviceInfo>().identifier = "zaz.ozuzevezirada.racer";
    IAS_Manager* m = Make();
    m->platform = IAS_Manager::Platform::TV;
    m->StoreInitializeFinished(StoreKind::GooglePlay);
    // Sister brand, Google Play and TV together give list 8.
    EXPECT_EQ(m->activeJsonURL(), Sister + "/ad/8.json");
    EXPECT_TRUE(Logged("IAS Init [34] zaz.ozuzevezirada.racer (1.0) (8.json)"));
}

TEST_F(ManagerData, ADeviceProfileRunsTheBuildAsAnotherApp) {
    auto read = Engine::DeviceProfile::FromText(R"({"identifier": "zaz.ozuzevezirada.bus"})");
    ASSERT_TRUE(read.Ok()) << read.error;
    // The profile replaces the device's identifier, so the manager picks the sister brand's server
    // without being told. The platform was left at its default, hence list 4 and not 8.
    rt.device<Engine::DeviceInfo>().ApplyProfile(*read.profile);
    IAS_Manager* m = Make();
    m->StoreInitializeFinished(StoreKind::GooglePlay);
    EXPECT_EQ(m->bundleId(), "zaz.ozuzevezirada.bus");
    EXPECT_EQ(m->activeJsonURL(), Sister + "/ad/4.json");
}

// After 19 frames nothing has started; two more bring the total to 21, just past the wait. The
// notice itself carries no store, so the manager finds the store on its own.
TEST_F(ManagerData, TheStoreNoticeStartsTheListTwentyFramesLater) {
    IAS_Manager* m = Make();
    CrossPlatformManager::OnStoreInitializeFinished().Raise();
    rt.StepFrames(19);
    EXPECT_FALSE(m->storeSupportsIAS());
    rt.StepFrames(2);
    EXPECT_TRUE(m->storeSupportsIAS());
    EXPECT_TRUE(Logged("IAS Init [34] com.zumbrel.aerodrome (1.0) (1.json)"));
    EXPECT_EQ(net->CountOf(ListUrl), 1);
}

TEST_F(ManagerData, AMergedListIsStoredAndAnnounced) {
    Serve(ListUrl, ListJson({{"1a", 11, 5, true, "com.zumbrel.one", "a.png", ""},
                             {"1b", 12, 5, true, "com.zumbrel.two", "b.png", ""},
                             {"2a", 21, 5, true, "com.zumbrel.tall", "t.png", ""}}));
    int ready = 0;
    // Subscribed before the start, because the notice is raised once and a later subscriber would
    // miss it.
    IAS_Manager::OnIASDataReady().Subscribe([&] { ++ready; });
    IAS_Manager* m = Start(5);
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(m->advertData.slotInts.size(), 2u);
    const auto& square = m->advertData.slotInts[0];
    ASSERT_EQ(square.advert.size(), 2u);
    EXPECT_EQ(square.advert[1].packageName, "com.zumbrel.two");
    EXPECT_EQ(square.advert[1].fileName, "1b.png");
    EXPECT_EQ(m->advertData.slotInts[1].advert[0].adUniqueId, 21);
    EXPECT_TRUE(Logged("First time launch, randomising IAS offset"));
    // The save is still counting down five frames after the start.
    EXPECT_TRUE(Stored().empty());
    // Well past the two hundred frames a save waits after the last request.
    rt.StepFrames(400);
    auto decoded = IAS_Manager::DecodeIASData(Stored());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->slotInts[0].advert[0].packageName, "com.zumbrel.one");
}

// Each bad answer keeps what the cache held: no merge, no notification, nothing stored.
TEST_F(ManagerData, BadAnswersLeaveTheCacheAsItWas) {
    IAS_Manager::AdJsonFileData cached;
    cached.slotInts.push_back({1, {}, 0, 1});
    IAS_Manager::AdData ad;
    ad.slotChar = u'a';
    ad.adUniqueId = 7;
    ad.fileName = "1a.png";
    ad.isActive = true;
    ad.packageName = "com.zumbrel.cached";
    cached.slotInts[0].advert.push_back(ad);
    cached.slotInts.push_back({2, {}, 0, 0});
    // Kept as a string, so each case can compare both the records and the exact stored text.
    const std::string stored = IAS_Manager::EncodeIASData(cached);
    struct Case {
        const char* name;
        Engine::FakeTransport::Answer answer;
        const char* line;
    };
    using R = Engine::WebResult;
    // The cases follow the answer's way through the code: transport error, status code, error
    // text, empty body, parsing, then content. The oversized one is 300 KiB of spaces before "{}",
    // which would parse, so its size alone gets it refused. In the last one "1a" is fine, yet the
    // unknown shape in "3a" discards the whole list.
    const Case cases[] = {
        {"refused", {R::ConnectionError, 0, "", "Connection refused", 1}, "IAS JSON download error - Connection refused"},
        {"404", {R::Success, 404, "missing", "", 1}, "IAS JSON download error - HTTP/1.1 404"},
        {"500", {R::Success, 500, "", "", 1}, "IAS JSON download error - HTTP/1.1 500"},
        {"server error text", {R::Success, 200, "<p>There was an error</p>", "", 1}, "IAS JSON download error! Serverside system error!"},
        {"empty", {R::Success, 200, "", "", 1}, "IAS JSON download error! Empty JSON!"},
        {"invalid", {R::Success, 200, "{\"slots\": [", "", 1}, "IAS JSON data invalid - "},
        {"null", {R::Success, 200, "null", "", 1}, "IAS temp advert data null!"},
        {"no entries", {R::Success, 200, "{\"slots\": []}", "", 1}, "IAS temp advert data no slots!"},
        {"oversized", {R::Success, 200, std::string(300 * 1024, ' ') + "{}", "", 1}, "IAS JSON download error - "},
        {"no digits", {R::Success, 200, ListJson({{"xa", 1, 1, true, "p", "a.png", ""}}), "", 1}, "Failed to parse slot int from 'xa'"},
        {"two letters", {R::Success, 200, ListJson({{"1ab", 1, 1, true, "p", "a.png", ""}}), "", 1}, "Failed to parse slot char from '1ab'"},
        {"shape 3", {R::Success, 200, ListJson({{"1a", 1, 1, true, "p", "a.png", ""}, {"3a", 2, 1, true, "q", "b.png", ""}}), "", 1},
         "Failed to get slotDataIndex!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime, folder and store for each case, so nothing one answer left behind can
        // help or hurt the next.
        Engine::Runtime local{Options()};
        TestSupport::TempFolder folder;
        local.folders().SetDataFolder(folder.Path());
        local.device<Engine::DeviceInfo>().identifier = "com.zumbrel.aerodrome";
        auto fake = std::make_unique<Engine::FakeTransport>();
        fake->SetAnswer(ListUrl, c.answer);
        local.System<Engine::NetSystem>().SetTransport(std::move(fake));
        local.settings().SetString("IASAdvertData", stored);
        local.CreateScene("main");
        // The sink is shared by all cases; without this, a line from an earlier one could satisfy
        // the check.
        sink->Clear();
        auto* m = local.CreateGameObject("IAS")->AddComponent<IAS_Manager>();
        m->ownServerBaseUrl = Own;
        m->advancedLogging = true;
        int ready = 0;
        IAS_Manager::OnIASDataReady().Subscribe([&] { ++ready; });
        m->StoreInitializeFinished(StoreKind::GooglePlay);
        // Longer than the two hundred frames of a delayed save, so a save that was wrongly asked
        // for would show up in the settings.
        local.StepFrames(300);
        EXPECT_TRUE(Logged(c.line));
        EXPECT_EQ(ready, 0);
        auto expected = IAS_Manager::DecodeIASData(stored);
        // Compared with the decoded string and not with the records built above, because decoding
        // resets the fields that belong to a run.
        EXPECT_TRUE(m->advertData == *expected);
        EXPECT_EQ(local.settings().GetString("IASAdvertData"), stored);
        // No image was fetched into the cache (the SDK stand-ins keep their own log beside it).
        EXPECT_TRUE(Engine::Files::ListWithPrefix(folder.Path(), "IAS_").empty());
    }
}

TEST_F(ManagerData, OfflineStartUsesTheCacheAlone) {
    IAS_Manager::AdJsonFileData cached;
    cached.slotInts.push_back({1, {}, 0, 0});
    cached.slotInts.push_back({2, {}, 0, 0});
    // Must be stored before the start, because the cache is the only source of ads without a
    // network.
    rt.settings().SetString("IASAdvertData", IAS_Manager::EncodeIASData(cached));
    rt.device<Engine::DeviceInfo>().SetReachability(Engine::NetworkReachability::None);
    int ready = 0;
    IAS_Manager::OnIASDataReady().Subscribe([&] { ++ready; });
    Start(10);
    // The ready notice is raised from the cache as well, so slots that wait for it also fill
    // offline.
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(Logged("IAS Done (Cached mode)"));
    EXPECT_TRUE(net->requests.empty());
}

TEST_F(ManagerData, SavesComeTwoHundredFramesAfterTheLastRequestAndAtOncePausedOrQuitting) {
    IAS_Manager* m = Make();
    rt.device<Engine::DeviceInfo>().SetReachability(Engine::NetworkReachability::None);
    m->StoreInitializeFinished(StoreKind::GooglePlay);
    rt.Step();  // the cached-mode start asks for a save
    // Removes whatever is stored, so that the key's presence below proves a new write.
    rt.settings().DeleteKey("IASAdvertData");
    m->SaveIASData(false);
    rt.StepFrames(150);
    m->SaveIASData(false);  // starts the count again
    // 150 frames have passed since the first request and 199 since the second. Had the second not
    // restarted the count, the save would have come 50 frames after it. The next single step is
    // number 200.
    rt.StepFrames(199);
    EXPECT_FALSE(rt.settings().HasKey("IASAdvertData"));
    rt.Step();
    EXPECT_TRUE(rt.settings().HasKey("IASAdvertData"));
    // -1 means that no save is waiting.
    EXPECT_EQ(m->framesUntilIASSave, -1);

    struct Step {
        const char* what;
        bool saves;
    };
    // A pause or quit saves once, and further ones are ignored until a resume. So the quit after a
    // resume saves again, and the pause after that quit doesn't. Resuming saves nothing itself.
    const Step steps[] = {{"pause", true}, {"pause", false}, {"quit", false}, {"resume", false}, {"quit", true}, {"pause", false}};
    for (const Step& s : steps) {
        rt.settings().DeleteKey("IASAdvertData");
        if (std::string(s.what) == "pause") m->OnApplicationPause(true);
        if (std::string(s.what) == "resume") m->OnApplicationPause(false);
        if (std::string(s.what) == "quit") m->OnApplicationQuit();
        EXPECT_EQ(rt.settings().HasKey("IASAdvertData"), s.saves) << s.what;
    }
}

TEST(IASDataCache, DecodingGivesTheRecordsBackWithoutTheRunsState) {
    IAS_Manager::AdJsonFileData data;
    // A negative position is valid and 1000 is still accepted; the test of damaged values shows
    // 1001 refused.
    data.slotInts.push_back({1, {}, -97, 1000});
    data.slotInts.push_back({2, {}, 3, 0});
    IAS_Manager::AdData ad;
    ad.adUniqueId = 42;
    ad.slotChar = u'c';
    ad.fileName = "1c_animated.PNG";
    // The flags are all set, so one lost in encoding would show. Those that describe the current
    // run must come back false.
    ad.hasAnimatedImage = ad.isTextureFileCached = ad.isTextureReady = ad.isInstalled = ad.isActive = ad.isDownloading = true;
    ad.lastUpdated = -5;
    // Too large for 32 bits, so a field stored too narrow would not survive.
    ad.newUpdateTime = int64_t(1) << 40;
    ad.imgUrl = "https://x/uploads/adverts/c.png";
    ad.adUrl = "market://details?id=c";
    ad.packageName = "c";
    ad.adTextureId = 9;
    // The second ad has nothing but a letter, as an incomplete list entry leaves it; an empty file
    // name must decode too.
    data.slotInts[0].advert = {ad, IAS_Manager::AdData{}};
    data.slotInts[0].advert[1].slotChar = u'd';

    auto decoded = IAS_Manager::DecodeIASData(IAS_Manager::EncodeIASData(data));
    ASSERT_TRUE(decoded);
    IAS_Manager::AdJsonFileData expected = data;
    // Download and texture state belong to one run: a texture id from an earlier launch means
    // nothing in the next, so it comes back as -1.
    for (auto& a : expected.slotInts[0].advert) a.isDownloading = a.isTextureReady = false, a.adTextureId = -1;
    EXPECT_TRUE(*decoded == expected);
}

TEST(IASDataCache, DamagedValuesAreRebuilt) {
    Engine::Runtime rt{Options()};
    auto sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};
    Engine::Log::SetStderrEnabled(false);
    IAS_Manager::AdJsonFileData data;
    data.slotInts.push_back({1, {}, 0, 0});
    IAS_Manager::AdData ad;
    ad.slotChar = u'a';
    ad.fileName = "1a.png";
    data.slotInts[0].advert.push_back(ad);
    // These are the codec's own bytes. The string kept in the settings is made by EncodeIASData
    // and is tested separately at the end.
    std::string bytes = IASDataCodec::Encode(data);
    // Tries each shorter length, from nothing up to one byte missing. A decoder that read past the
    // end or filled gaps with defaults would fail somewhere here.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(IASDataCodec::Decode(bytes.substr(0, cut))) << "cut at " << cut;
    EXPECT_FALSE(IASDataCodec::Decode(bytes + "x")) << "trailing byte";

    // Encoding doesn't check the name, which is what lets a bad one reach the decoder.
    auto withName = [&](const std::string& name) {
        IAS_Manager::AdJsonFileData d = data;
        d.slotInts[0].advert[0].fileName = name;
        return IASDataCodec::Encode(d);
    };
    // File names from the cache end up in paths on disk, so directory parts, foreign extensions
    // and an embedded zero are all refused. The length 7 keeps the text behind the zero in the
    // string.
    for (const std::string& name : std::vector<std::string>{"../x.png", "/etc/passwd", "1a.png/../x", "1a.exe", std::string("1a\0.png", 7)})
        EXPECT_FALSE(IASDataCodec::Decode(withName(name))) << name;

    IAS_Manager::AdJsonFileData tooMany;
    // One shape with more ads than the decoder accepts; the records themselves are plain defaults.
    tooMany.slotInts.push_back({1, std::vector<IAS_Manager::AdData>(53), 0, 0});
    EXPECT_FALSE(IASDataCodec::Decode(IASDataCodec::Encode(tooMany)));
    IAS_Manager::AdJsonFileData farPosition;
    farPosition.slotInts.push_back({1, {}, 1001, 0});
    EXPECT_FALSE(IASDataCodec::Decode(IASDataCodec::Encode(farPosition)));
    IAS_Manager::AdJsonFileData threeShapes;
    // There are two shapes, and the round trip above passes with both; a third is refused even
    // when empty.
    threeShapes.slotInts.resize(3);
    EXPECT_FALSE(IASDataCodec::Decode(IASDataCodec::Encode(threeShapes)));

    // At this level a damaged string gives no records and one log line, so a start with it goes on
    // as if nothing were cached.
    EXPECT_FALSE(IAS_Manager::DecodeIASData(IAS_Manager::EncodeIASData(data).substr(0, 8)));
    EXPECT_TRUE(sink->Contains("IAS data format has changed - it will be rebuilt"));
    Engine::Log::SetStderrEnabled(true);
}

}  // namespace

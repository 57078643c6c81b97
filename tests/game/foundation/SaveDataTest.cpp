/*
 * Tests the player's saved progress: its defaults, its money and purchase rules, how it reads
 * damaged or out-of-range text, and what it writes back. Each test runs a headless Runtime over an
 * in-memory settings map that survives a relaunch, so a second Launch reads what the first one
 * stored. Tests of loading put text under the storage key first and then call
 * SaveData::instance(), because the first call after a launch is the one that reads it. Results
 * are checked on two sides, through the getters of the object and through the text in the store,
 * and log messages are checked through a capturing sink.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/Json.h"
#include "engine/io/MemorySettingsStore.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionData.h"
#include "game/ui/MenuInterface.h"

using Foundation::SaveData;

namespace {

// A runtime over an in-memory store that outlives it, so a test can "relaunch".
struct SaveDataTest : ::testing::Test {
    // Shared with the store that each Launch builds. Clearing this map is how a test gets a first
    // launch again without building a new fixture.
    std::shared_ptr<Engine::MemorySettingsStore::Map> stored = std::make_shared<Engine::MemorySettingsStore::Map>();
    std::unique_ptr<Engine::Runtime> rt;
    // Collects log messages so that tests can assert on the warning or error behind a fallback,
    // not just on the resulting values.
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};

    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        Launch();
    }
    // The switch is static and so outlasts the fixture; without this, tests that run later in the
    // same process would stay silent on stderr.
    void TearDown() override { Engine::Log::SetStderrEnabled(true); }
    // Resets the old runtime before building the next, so two runtimes never exist side by side.
    // Only the map carries over, which makes the next SaveData::instance() load from text instead
    // of reusing the object in memory.
    void Launch() {
        rt.reset();
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.settings = std::make_unique<Engine::MemorySettingsStore>(stored);
        rt = std::make_unique<Engine::Runtime>(std::move(o));
        rt->CreateScene("main");
    }
    // Reads the store and not the SaveData object, so a setter that changed memory but did not
    // write would be caught.
    std::string StoredText() { return rt->settings().GetString(SaveData::StorageKey); }
    Engine::JsonValue StoredJson() { return Engine::JsonValue::parse(StoredText()); }
};

TEST_F(SaveDataTest, FirstUseWritesTheDefaultsInDocumentOrder) {
    // Launching alone stores nothing; the key appears with the first call to instance().
    EXPECT_FALSE(rt->settings().HasKey(SaveData::StorageKey));
    SaveData::instance();
    Engine::JsonValue doc = StoredJson();
    // The order is part of the expectation, so JsonValue has to keep insertion order here. A
    // container sorted by key would list _controlMode first and fail.
    std::vector<std::string> order;
    for (auto it = doc.begin(); it != doc.end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order, (std::vector<std::string>{"_unlockedPlanes", "_stars", "_starsCollected", "_unlockedPlayers", "_player",
                                               "_lastestPlayerLoc", "_money", "_missions", "_deliveryAgency", "_controlMode",
                                               "_tiltSensivity", "_leftHandedMode", "_graphicsTier", "_sfxVolume", "_musicVolume",
                                               "_suggestLowerQuality", "_isFirstLaunch", "_hasSubmittedHighRating",
                                               "_hasShownRating", "_hasShownRepeatedRating"}));
    EXPECT_EQ(doc["_unlockedPlanes"], Engine::JsonValue::array({"Cessna 172"}));
    EXPECT_EQ(doc["_unlockedPlayers"], Engine::JsonValue::array({0}));
    EXPECT_EQ(doc["_tiltSensivity"], 3);
    EXPECT_EQ(doc["_graphicsTier"], 2);
    EXPECT_EQ(doc["_sfxVolume"], 100);
    EXPECT_EQ(doc["_musicVolume"], 100);
    EXPECT_EQ(doc["_suggestLowerQuality"], true);
    EXPECT_EQ(doc["_isFirstLaunch"], true);
    EXPECT_EQ(doc["_lastestPlayerLoc"][1]["z"], 0);
    EXPECT_EQ(doc["_missions"]["keys"].size(), 0u);
}

TEST_F(SaveDataTest, RelaunchReadsTheStoredDocumentWithoutWriting) {
    SaveData::instance()->AddMoney(250);
    SaveData::instance()->SetLastestPlayerLoc({Engine::Vector3{1.5f, 2, 3}, Engine::Vector3{0, 90, 0}});
    // Taken before the relaunch, so that loading which lost a field or put back a default would
    // show up as a difference in the text below.
    std::string before = StoredText();
    Launch();
    rt->settings().SetString("marker", "x");
    auto save = SaveData::instance();
    EXPECT_EQ(save->money(), 250);
    EXPECT_FLOAT_EQ(save->lastestPlayerLoc()[0].x, 1.5f);
    EXPECT_EQ(StoredText(), before);
    // Repeated calls within one launch hand out the same object, so callers share one balance and
    // one set of listeners.
    EXPECT_EQ(save, SaveData::instance());
}

TEST_F(SaveDataTest, MoneyRules) {
    auto save = SaveData::instance();
    int notices = 0;
    save->OnMoneyValueChanged.Subscribe([&] { ++notices; });
    save->AddMoney(100);
    EXPECT_EQ(notices, 1);
    // A refused purchase leaves the balance as it was: 101 is one more than the 100 held. Spending
    // exactly 100 is allowed and leaves 0.
    EXPECT_FALSE(save->SpendMoney(101));
    EXPECT_EQ(save->money(), 100);
    EXPECT_TRUE(save->SpendMoney(100));
    EXPECT_EQ(save->money(), 0);
    save->AddMoney(INT_MAX);
    save->AddMoney(10);
    EXPECT_EQ(save->money(), INT_MAX);  // saturates instead of wrapping
    EXPECT_EQ(StoredJson()["_money"], INT_MAX);
}

TEST_F(SaveDataTest, BuyingAircraftAndCharacters) {
    auto save = SaveData::instance();
    Foundation::Data::Aircraft plane;
    plane.name = "Cessna 172";
    plane.price = 50;
    plane.priceStar = 3;
    // With no money a price of 50 is refused, and the list keeps only the default plane.
    EXPECT_FALSE(save->BuyPlane(plane));
    EXPECT_EQ(save->unlockedPlanes().size(), 1u);
    save->AddMoney(60);
    EXPECT_TRUE(save->BuyPlane(plane));
    EXPECT_EQ(save->money(), 10);
    // Owning a plane does not block buying it again: the price is charged (60 - 50 = 10) and the
    // name is appended a second time, so the list may hold duplicates.
    EXPECT_EQ(save->unlockedPlanes(), (std::vector<std::string>{"Cessna 172", "Cessna 172"}));

    // A star price is a threshold and not a cost. Three stars meet a price of 3 and remain three
    // afterwards, while a price of 4 is refused.
    save->SetStars(3);
    plane.name = "Extra 300";
    EXPECT_TRUE(save->BuyPlaneStar(plane));
    EXPECT_EQ(save->stars(), 3);
    plane.priceStar = 4;
    plane.name = "Legacy 600";
    EXPECT_FALSE(save->BuyPlaneStar(plane));
    EXPECT_EQ(save->unlockedPlanes().back(), "Extra 300");

    // Spends the 10 coins left from the plane, so the next character fails even at a price of 1.
    // The star purchase after it still succeeds because the three stars were never used up.
    EXPECT_TRUE(save->BuyPlayer(2, 10));
    EXPECT_EQ(save->money(), 0);
    EXPECT_FALSE(save->BuyPlayer(3, 1));
    EXPECT_TRUE(save->BuyPlayerStar(4, 3));
    EXPECT_EQ(save->unlockedPlayers(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(StoredJson()["_unlockedPlayers"], Engine::JsonValue::array({0, 2, 4}));
}

TEST_F(SaveDataTest, MissionTableKeepsTheBestCountAndAppendsNewIds) {
    auto save = SaveData::instance();
    Game::Core::MissionData m3, m1;
    m3._id = 3;
    m1._id = 1;
    // The counts for mission 3 arrive as 2, 1, 3. The 1 is dropped because 2 is already stored,
    // and the 3 replaces it.
    save->AddMission(m3, 2);
    save->AddMission(m3, 1);
    EXPECT_EQ(StoredJson()["_missions"]["values"], Engine::JsonValue::array({2}));
    save->AddMission(m3, 3);
    save->AddMission(m1, 1);
    // Ids stay in the order they were first added, 3 before 1, and keys and values are parallel
    // arrays matched by position.
    EXPECT_EQ(StoredJson()["_missions"]["keys"], Engine::JsonValue::array({3, 1}));
    EXPECT_EQ(StoredJson()["_missions"]["values"], Engine::JsonValue::array({3, 1}));
    Launch();
    int stars = 0;
    EXPECT_TRUE(SaveData::instance()->missions().TryGetValue(3, stars));
    EXPECT_EQ(stars, 3);
}

TEST_F(SaveDataTest, EachPlainSetterStoresOnlyItsOwnField) {
    auto save = SaveData::instance();
    Engine::JsonValue before = StoredJson();
    save->SetHasSubmittedHighRating(true);
    Engine::JsonValue after = StoredJson();
    // Patches the one expected change into the old document; comparing whole documents then proves
    // that no other member moved.
    before["_hasSubmittedHighRating"] = true;
    EXPECT_EQ(after, before);
}

// One stored text that cannot be loaded as a whole, with a fragment of the error it must log.
struct Unreadable {
    const char* name;
    const char* text;
    const char* logged;
};

// Uses WithParamInterface because SaveDataTest already derives from ::testing::Test; TestWithParam
// would bring in a second Test base.
class SaveDataUnreadableTest : public SaveDataTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(SaveDataUnreadableTest, IsKeptAsideAndTheGameStartsFromDefaults) {
    rt->settings().SetString(SaveData::StorageKey, GetParam().text);
    auto save = SaveData::instance();
    // Most of the cases contain a balance of 5, so 0 shows that nothing is salvaged from a
    // document rejected as a whole.
    EXPECT_EQ(save->money(), 0);
    EXPECT_EQ(rt->settings().GetString(SaveData::UnreadableKey), GetParam().text);
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Error, GetParam().logged)) << GetParam().name;
    // The storage key already holds a fresh default document by now, so the copy under
    // UnreadableKey is what preserves the old text.
    EXPECT_EQ(StoredJson()["_money"], 0);
}

// The first text lacks its closing brace. The other three are valid JSON but break a rule of the
// document: 3 keys against 1 value, key 4 given twice, and an array where an object is needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDataUnreadableTest,
    ::testing::Values(
        Unreadable{"not json", "{\"_money\": 5", "not valid JSON"},
        Unreadable{"mismatch", R"({"_money": 5, "_missions": {"keys": [1, 2, 3], "values": [1]}})",
                   "there are 3 keys and 1 values after deserialization. Make sure that both key and value types are serializable."},
        Unreadable{"repeated key", R"({"_money": 5, "_missions": {"keys": [4, 4], "values": [1, 2]}})", "same key"},
        Unreadable{"not an object", "[1, 2]", "not a JSON object"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "not
        // json" becomes "not_json".
        std::string n = info.param.name;
        for (auto& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(SaveDataTest, UnknownMembersAreIgnoredAndMissingOnesKeepDefaults) {
    // A member of the wrong type, here text for _stars, costs only that member its value. The
    // document still counts as readable, so no copy is set aside.
    rt->settings().SetString(SaveData::StorageKey, R"({"_money": 12, "_future": [1], "_stars": "many"})");
    auto save = SaveData::instance();
    EXPECT_EQ(save->money(), 12);
    EXPECT_EQ(save->stars(), 0);
    EXPECT_EQ(save->graphicsTier(), 2);
    EXPECT_FALSE(rt->settings().HasKey(SaveData::UnreadableKey));
}

TEST_F(SaveDataTest, ResetLeavesListenersOnTheOldDocument) {
    auto old = SaveData::instance();
    int notices = 0;
    old->OnStarsValueChanged.Subscribe([&] { ++notices; });
    old->SetStars(5);
    SaveData::Reset();
    auto fresh = SaveData::instance();
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->stars(), 0);
    fresh->SetStars(2);
    // The single notice comes from SetStars(5) on the old object; the change on the fresh one does
    // not reach listeners subscribed before the reset.
    EXPECT_EQ(notices, 1);
    // The old object still writes the shared one.
    old->Save();
    // The old object was set to 5, yet its Save() stores 2, the value of the current instance. A
    // stale reference therefore cannot overwrite newer progress.
    EXPECT_EQ(StoredJson()["_stars"], 2);
}

TEST_F(SaveDataTest, ControlModeSwitchesTheStickPanelAndTiltHelp) {
    // The cockpit is given only the pad. The panel that gets switched is its grandparent, so the
    // holder in between is needed for the lookup to end at the right object.
    Engine::GameObject* panel = rt->CreateGameObject("Stick Panel");
    Engine::GameObject* holder = rt->CreateGameObject("Holder");
    holder->transform()->SetParent(panel->transform());
    Engine::GameObject* pad = rt->CreateGameObject("Pad");
    pad->transform()->SetParent(holder->transform());
    auto* cockpit = rt->CreateGameObject("Cockpit")->AddComponent<Game::UI::AircraftControlInterface>();
    cockpit->_pad = pad;
    auto* menu = rt->CreateGameObject("Menu")->AddComponent<Game::UI::MenuInterface>();
    Engine::GameObject* help = rt->CreateGameObject("Tilt Help");
    menu->tiltControlsHelp = help;

    auto save = SaveData::instance();
    save->SetControlMode(SaveData::ControlMode::tilt);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(help->activeSelf());
    EXPECT_EQ(StoredJson()["_controlMode"], 1);

    // Puts the panel out of step with the stored mode, so that the next read has something to
    // correct.
    panel->SetActive(true);
    EXPECT_EQ(save->controlMode(), SaveData::ControlMode::tilt);  // reading re-applies the panel
    EXPECT_FALSE(panel->activeSelf());

    save->SetControlMode(SaveData::ControlMode::joystick);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(help->activeSelf());
}

TEST_F(SaveDataTest, ControlModeReachesTheControlsInOrderBetweenStoringAndWriting) {
    auto save = SaveData::instance();
    std::vector<std::string> heard;
    // Builds a listener that notes three things when called: the mode it was passed, the value in
    // the object, and the value in the store. The step name is captured by copy because the
    // parameter is gone once this function returns. It reads controlModeValue(), since
    // controlMode() would notify the stick panel again from inside a notification.
    auto listener = [&](std::string step) {
        return [&, step](SaveData::ControlMode mode) {
            heard.push_back(step + " " + std::to_string(static_cast<int>(mode)) + ", stored " +
                            std::to_string(static_cast<int>(save->controlModeValue())) + ", written " +
                            StoredJson()["_controlMode"].dump());
        };
    };
    // Subscribed against the order they must be heard in, so that order cannot come from subscribing.
    SaveData::OnControlMode().tiltHelp.Subscribe(listener("help"));
    SaveData::OnControlMode().stickPanel.Subscribe(listener("panel"));
    SaveData::OnControlMode().connection.Subscribe(listener("connection"));

    save->SetControlMode(SaveData::ControlMode::tilt);
    // "stored 1, written 0" fixes the sequence: the object changes first, then connection, panel
    // and help are told, and the text is written last.
    EXPECT_EQ(heard, (std::vector<std::string>{"connection 1, stored 1, written 0", "panel 1, stored 1, written 0",
                                               "help 1, stored 1, written 0"}));
    EXPECT_EQ(StoredJson()["_controlMode"], 1);

    heard.clear();
    EXPECT_EQ(save->controlMode(), SaveData::ControlMode::tilt);
    // Reading the mode notifies the stick panel alone, and the store already holds 1 by then.
    EXPECT_EQ(heard, (std::vector<std::string>{"panel 1, stored 1, written 1"}));
}

TEST_F(SaveDataTest, ControlModeWithoutACockpitCreatesNothing) {
    auto save = SaveData::instance();
    EXPECT_EQ(save->controlMode(), SaveData::ControlMode::joystick);
    save->SetControlMode(SaveData::ControlMode::tilt);
    // Neither reading nor setting the mode may create the interface objects as a side effect when
    // the scene has none.
    EXPECT_EQ(Engine::GameObject::Find("Game.UI.AircraftControlInterface"), nullptr);
    EXPECT_EQ(Engine::GameObject::Find("Game.UI.MenuInterface"), nullptr);
}

TEST_F(SaveDataTest, DirectWriterPrintsTheDocumentByteForByteAsTheJsonDump) {
    auto save = SaveData::instance();
    // ToText() and ToJson() are separate routes to the same text, so a field added to one must be
    // added to the other in the same position and format.
    EXPECT_EQ(save->ToText(), Engine::Json::Dump(save->ToJson())) << "defaults";

    Foundation::Data::Aircraft odd;
    // Covers string escaping: quotes, a backslash, a newline and a two-byte UTF-8 letter.
    odd.name = "Pilatus \"PC-6\" \\ Caf\xc3\xa9\n";
    save->BuyPlane(odd);
    save->SetStars(-17);
    for (int i : {39, 0, 7}) save->starsCollected().push_back(i);
    save->BuyPlayer(3, 0);
    // Floats that are easy to print differently: a fraction with no exact binary form, tiny and
    // huge exponents, and negative zero.
    save->SetLastestPlayerLoc({Engine::Vector3{0.1f, -1e-7f, 123456.7f}, Engine::Vector3{1e20f, -0.0f, 359.99f}});
    save->SetMoney(INT_MIN);
    save->missions().Add(12, 2);
    save->missions().Add(3, 1);
    save->deliveryAgency().push_back(9);
    save->SetControlMode(SaveData::ControlMode::tilt);
    save->SetLeftHandedMode(true);
    save->SetIsFirstLaunch(false);
    save->SetHasShownRating(true);
    EXPECT_EQ(save->ToText(), Engine::Json::Dump(save->ToJson())) << "filled";
    EXPECT_EQ(StoredText(), save->ToText());
}

TEST_F(SaveDataTest, BadVectorComponentsKeepTheirDefaultsAndTheRestOfTheDocumentLoads) {
    // Defaults apply at the smallest level that can be kept. A bad component becomes 0 beside its
    // good neighbours, a bad element loses only its own vector, and a member that is no array
    // loses both. 1e300 and -1e39 are valid JSON numbers but exceed the float limit of about
    // 3.4e38.
    const struct {
        const char* name;
        const char* loc;
        Engine::Vector3 position, rotation;
    } cases[] = {
        {"null component", R"([{"x":null,"y":2,"z":3},{"x":0,"y":90,"z":0}])", {0, 2, 3}, {0, 90, 0}},
        {"text component", R"([{"x":1,"y":"high","z":3},{"x":0,"y":90,"z":0}])", {1, 0, 3}, {0, 90, 0}},
        {"beyond the float range", R"([{"x":1e300,"y":2,"z":-1e39},{"x":0,"y":90,"z":0}])", {0, 2, 0}, {0, 90, 0}},
        {"element not an object", R"([5,{"x":0,"y":90,"z":0}])", {0, 0, 0}, {0, 90, 0}},
        {"member not an array", R"({"x":1})", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Map and sink are both emptied for each case; otherwise a warning or a set-aside copy
        // from an earlier case could decide this one.
        stored->clear();
        sink->Clear();
        Launch();
        rt->settings().SetString(SaveData::StorageKey, std::string(R"({"_money":5,"_lastestPlayerLoc":)") + c.loc + "}");
        auto save = SaveData::instance();
        EXPECT_EQ(save->money(), 5);
        EXPECT_EQ(save->lastestPlayerLoc()[0], c.position);
        EXPECT_EQ(save->lastestPlayerLoc()[1], c.rotation);
        EXPECT_FALSE(rt->settings().HasKey(SaveData::UnreadableKey));
        EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "_lastestPlayerLoc"));
    }
}

TEST_F(SaveDataTest, NonFiniteLocationsAreRejectedBeforeTheyReachTheDocument) {
    auto save = SaveData::instance();
    const std::array<Engine::Vector3, 2> good{Engine::Vector3{1, 2, 3}, Engine::Vector3{0, 45, 0}};
    save->SetLastestPlayerLoc(good);
    std::string before = StoredText();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad component rejects the whole pair, whether it sits in the position or in the
    // rotation, and both the object and the stored text keep the last good location.
    for (const auto& bad : {std::array<Engine::Vector3, 2>{Engine::Vector3{nan, 0, 0}, Engine::Vector3{}},
                            std::array<Engine::Vector3, 2>{Engine::Vector3{}, Engine::Vector3{0, -inf, 0}}}) {
        save->SetLastestPlayerLoc(bad);
        EXPECT_EQ(save->lastestPlayerLoc(), good);
        EXPECT_EQ(StoredText(), before);
    }
    EXPECT_TRUE(sink->Contains(Engine::LogLevel::Warning, "non-finite"));
}

TEST_F(SaveDataTest, StoredNumbersOutsideTheirRangesReadAtTheEdge) {
    // Integers outside the int range are clamped to the nearer end, also inside arrays: 3000000000
    // reads as INT_MAX, and so does 18446744073709551615, which does not even fit a signed 64-bit
    // integer. The control mode is not clamped, because the nearest value would be an arbitrary
    // choice: 2, -1 and the huge number all read as 0, and 1 is kept.
    const struct {
        const char* member;
        const char* stored;
        std::function<int64_t(SaveData&)> read;
        int64_t expected;
    } cases[] = {
        {"_sfxVolume", "18446744073709551615", [](SaveData& s) { return s.sfxVolume(); }, INT_MAX},
        {"_musicVolume", "9223372036854775808", [](SaveData& s) { return s.musicVolume(); }, INT_MAX},
        {"_money", "-9223372036854775808", [](SaveData& s) { return s.money(); }, INT_MIN},
        {"_stars", "3000000000", [](SaveData& s) { return s.stars(); }, INT_MAX},
        {"_player", "-3000000000", [](SaveData& s) { return s.player(); }, INT_MIN},
        {"_starsCollected", "[18446744073709551615, -5]", [](SaveData& s) { return s.starsCollected().at(0); }, INT_MAX},
        {"_controlMode", "2", [](SaveData& s) { return static_cast<int64_t>(s.controlModeValue()); }, 0},
        {"_controlMode", "-1", [](SaveData& s) { return static_cast<int64_t>(s.controlModeValue()); }, 0},
        {"_controlMode", "18446744073709551615", [](SaveData& s) { return static_cast<int64_t>(s.controlModeValue()); }, 0},
        {"_controlMode", "1", [](SaveData& s) { return static_cast<int64_t>(s.controlModeValue()); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.stored);
        stored->clear();
        Launch();
        rt->settings().SetString(SaveData::StorageKey, std::string("{\"") + c.member + "\":" + c.stored + "}");
        auto save = SaveData::instance();
        EXPECT_EQ(c.read(*save), c.expected);
        EXPECT_FALSE(rt->settings().HasKey(SaveData::UnreadableKey));
    }
}

TEST_F(SaveDataTest, EveryDistinctUnreadableDocumentIsKept) {
    // The map is not cleared between launches, so set-aside copies accumulate, while the new text
    // replaces the defaults that the previous launch wrote.
    auto launchWith = [&](const std::string& text) {
        Launch();
        rt->settings().SetString(SaveData::StorageKey, text);
        SaveData::instance();
    };
    launchWith("{\"_money\": 5");
    launchWith("[\"second\"]");
    launchWith("{\"_money\": 5");  // the same text again is not kept twice
    launchWith("{\"_money\": 6");
    // The fallback text tells a missing key from one that holds an empty string.
    auto kept = [&](const std::string& key) { return rt->settings().GetString(key, "(none)"); };
    EXPECT_EQ(kept(SaveData::UnreadableKey), "{\"_money\": 5");
    EXPECT_EQ(kept(std::string(SaveData::UnreadableKey) + "_2"), "[\"second\"]");
    // The suffix counts distinct texts and not launches: the fourth launch brings the third
    // distinct text, so it lands under _3 and _4 stays unused.
    EXPECT_EQ(kept(std::string(SaveData::UnreadableKey) + "_3"), "{\"_money\": 6");
    EXPECT_EQ(kept(std::string(SaveData::UnreadableKey) + "_4"), "(none)");
}

}  // namespace

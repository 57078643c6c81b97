/*
 * Checks which square ad is picked for each offset and how the stored positions move on a refresh,
 * a random start, a blacklisted shape and an empty list. The fixture starts the manager offline
 * with no cache, so tests write advertData directly through SetSquare and read the outcome as a
 * string from Picks. RefreshBanners is static and takes no manager, while the positions are read
 * back from the fixture's own one.
 */
#include "tests/game/crosspromo/PromoFixture.h"

namespace {

using namespace PromoTest;

struct Rotation : Fixture {
    IAS_Manager* m = nullptr;
    Rotation() {
        // Offline with no cache: supported, no list, nothing loads behind the test's back.
        rt.device<Engine::DeviceInfo>().SetReachability(Engine::NetworkReachability::None);
        m = Make();
        m->StoreInitializeFinished(StoreKind::GooglePlay);
        rt.StepFrames(3);
    }
    // Square ads from letters; '-' marks none.
    struct Ad {
        char letter;
        std::string package;
        bool active = true, installed = false, self = false;
    };
    // Replaces both slot groups, so positions and ads from an earlier case are gone. Index 0 is
    // the square group under test and the second group stays empty.
    void SetSquare(const std::vector<Ad>& ads, int lastSlotId, int lastBackscreenId) {
        m->advertData.slotInts = {{1, {}, lastSlotId, lastBackscreenId}, {2, {}, 0, 0}};
        for (const Ad& a : ads) {
            IAS_Manager::AdData d;
            d.slotChar = char16_t(a.letter);
            d.packageName = a.package;
            d.isActive = a.active;
            d.isInstalled = a.installed;
            d.isSelf = a.self;
            d.fileName = std::string("1") + a.letter + ".png";
            m->advertData.slotInts[0].advert.push_back(d);
        }
    }
    // Joins the picks for offsets 0, 1, 2 and so on, so "cd--" means that offsets 2 and 3 found no
    // ad.
    std::string Picks(int offsets = 4) {
        std::string s;
        for (int o = 0; o < offsets; ++o) {
            char16_t c = m->GetSlotChar(IASAdSize::Square, o);
            s += c ? char(c) : '-';
        }
        return s;
    }
};

TEST_F(Rotation, FourAdsRotateOneStepPerRefresh) {
    SetSquare({{'a', "pa"}, {'b', "pb"}, {'c', "pc"}, {'d', "pd"}}, 0, 1);
    // The expected order fits a walk that begins one past lastSlotId: indices 1, 2, 3 and 4 mod 4
    // give b, c, d, a. After the refresh both positions are one higher and the string begins at c.
    EXPECT_EQ(Picks(), "bcda");
    IAS_Manager::RefreshBanners(IASAdSize::Square, false);
    EXPECT_EQ(m->advertData.slotInts[0].lastSlotId, 1);
    EXPECT_EQ(m->advertData.slotInts[0].lastBackscreenId, 2);
    EXPECT_EQ(Picks(), "cdab");
}

TEST_F(Rotation, WhichAdsCanBeChosen) {
    struct Case {
        const char* name;
        std::vector<Ad> ads;
        int squareExtra;
        const char* picks;
    };
    // With positions 0 and 1 the walk begins at the second ad. In the third case only d is not
    // installed, too few for the extra ads, so offset 0 gives d while offsets 1 to 3 count through
    // b, c, d, a and give c, d, a.
    const Case cases[] = {
        {"self and inactive never, not even by the fallback",
         {{'a', "pa", true, false, true}, {'b', "pb", false}, {'c', "pc"}, {'d', "pd"}}, 3, "cd--"},
        {"a duplicate package is only chosen first",
         {{'a', "pa"}, {'b', "same"}, {'c', "same"}, {'d', "pd"}}, 3, "bda-"},
        {"installed games only when too few others",
         {{'a', "pa", true, true}, {'b', "pb", true, true}, {'c', "pc", true, true}, {'d', "pd"}}, 3, "dcda"},
        {"all installed: offset 0 falls back",
         {{'a', "pa", true, true}, {'b', "pb", true, true}, {'c', "pc", true, true}}, 3, "bca-"},
        {"no extra ads: offset 1 needs a second strict candidate", {{'a', "pa", true, true}, {'b', "pb"}}, 0, "b---"},
        {"no extra ads, two usable", {{'a', "pa"}, {'b', "pb"}}, 0, "ba--"},
        {"no ads", {}, 3, "----"},
    };
    for (const Case& c : cases) {
        m->squareBackscreenAds = c.squareExtra;
        SetSquare(c.ads, 0, 1);
        EXPECT_EQ(Picks(), c.picks) << c.name;
    }
}

TEST_F(Rotation, NegativeAndFarPositionsNeverFail) {
    // Offset 0 fits a walk from -96, and 96 mod 3 is 0, so a. Later offsets fit one from -97,
    // where 97, 96 and 95 give b, a, c; entries 1 and 2 of it are a and c.
    SetSquare({{'a', "pa"}, {'b', "pb"}, {'c', "pc"}}, -97, -97);
    // |start + i| mod n runs backwards from the far side.
    EXPECT_EQ(Picks(3), "aac");
    SetSquare({{'a', "pa"}}, 0, 0);
    IAS_Manager::RefreshBanners(IASAdSize::Square, false);
    EXPECT_EQ(Picks(2), "a-");
    // An empty list leaves no range to draw from, so both positions must come back as 0 instead of
    // keeping 5.
    SetSquare({}, 5, 5);
    m->RandomizeAdSlots();
    EXPECT_EQ(m->advertData.slotInts[0].lastSlotId, 0);
    EXPECT_EQ(m->advertData.slotInts[0].lastBackscreenId, 0);
}

TEST_F(Rotation, RandomStartStaysBelowTheLastAd) {
    for (uint32_t seed = 1; seed < 40; ++seed) {
        rt.random().Seed(seed);
        SetSquare({{'a', "pa"}, {'b', "pb"}, {'c', "pc"}}, 0, 0);
        m->RandomizeAdSlots();
        int last = m->advertData.slotInts[0].lastSlotId;
        EXPECT_GE(last, 0);
        // With three ads the start is 0 or 1, which keeps the second position, always one higher,
        // at 2 or below and thus a valid index.
        EXPECT_LE(last, 1);
        EXPECT_EQ(m->advertData.slotInts[0].lastBackscreenId, last + 1);
    }
}

TEST_F(Rotation, ABlacklistedShapeKeepsItsPositionsAndLoadsNothing) {
    m->blacklistedSlots = {IASAdSize::Square};
    SetSquare({{'a', "pa"}, {'b', "pb"}}, 0, 1);
    IAS_Manager::RefreshBanners(IASAdSize::Square, true);
    rt.StepFrames(10);
    EXPECT_EQ(m->advertData.slotInts[0].lastSlotId, 0);
    EXPECT_EQ(m->advertData.slotInts[0].lastBackscreenId, 1);
    EXPECT_TRUE(net->requests.empty());
}

TEST_F(Rotation, ARefreshBeforeAnyDataRetriesTheListOnceOnline) {
    // Without slot groups a refresh has nothing to advance, which is the state that leads to the
    // list being asked for again.
    m->advertData = {};
    IAS_Manager::RefreshBanners(IASAdSize::Square, false);
    EXPECT_TRUE(Logged("Refresh failed, blacklisted? Slot 1"));
    EXPECT_TRUE(net->requests.empty());
    rt.device<Engine::DeviceInfo>().SetReachability(Engine::NetworkReachability::Wifi);
    IAS_Manager::RefreshBanners(IASAdSize::Square, false);
    EXPECT_TRUE(Logged("Internet reachable, retrying IAS data download.."));
    // The list URL has no scripted answer, so this one request fails within the three frames and
    // sets up the last check.
    rt.StepFrames(3);
    EXPECT_EQ(net->CountOf(ListUrl), 1);
    IAS_Manager::RefreshBanners(IASAdSize::Square, false);  // the list failed: no second try this run
    rt.StepFrames(3);
    EXPECT_EQ(net->CountOf(ListUrl), 1);
}

}  // namespace

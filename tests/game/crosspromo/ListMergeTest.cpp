/*
 * Checks how the server's ad list is turned into ad records and joined with the cached ones,
 * without a runtime or network. Each merge test builds JSON, passes it to Merge with a Context
 * and, where needed, a previous cache, then reads the records and the first-time flag. Context
 * supplies the app's identity, the installed check and, on request, a place to collect log lines.
 * The last test covers reading package names from store links.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/crosspromo/IASListMerge.h"
#include "tests/game/crosspromo/PromoFixture.h"

namespace {

using PromoTest::Entry;
using PromoTest::ListJson;

// Without a vector the two log hooks stay unset, and the merge has to work without them.
IASListMerge::Context Context(std::vector<std::string>* lines = nullptr) {
    IASListMerge::Context c;
    c.bundleId = "com.zumbrel.aerodrome";
    c.isPackageInstalled = [](const std::string& p) { return p == "com.zumbrel.installed"; };
    if (lines) {
        // The vector's pointer is kept in both hooks, so the vector must outlive the context. Both
        // kinds of line go to one place, because the tests count them by their text.
        c.verbose = [lines](const std::string& l, bool) { lines->push_back(l); };
        c.warn = [lines](const std::string& l) { lines->push_back(l); };
    }
    return c;
}

// A cache with one ad, "a", in shape 1 and an empty shape 2. The positions 2 and 3 are non-zero so
// that a merge that failed to carry them over would show.
IAS_Manager::AdJsonFileData Previous(int64_t lastUpdated, bool cached) {
    IAS_Manager::AdJsonFileData d;
    d.slotInts.push_back({1, {}, 2, 3});
    IAS_Manager::AdData ad;
    ad.slotChar = u'a';
    ad.lastUpdated = lastUpdated;
    ad.isTextureFileCached = cached;
    d.slotInts[0].advert.push_back(ad);
    d.slotInts.push_back({2, {}, 0, 0});
    return d;
}

TEST(ListMerge, EntriesFillTheirAdsByShapeAndLetter) {
    // Four entries give three records: the second "1a" replaces the first instead of adding an ad,
    // and "2a" goes to the other shape.
    auto result = IASListMerge::Merge(
        ListJson({{"1a", 5, 10, true, "com.zumbrel.other", "a.png", ""},
                  {"1b", 6, 10, false, "com.zumbrel.aerodrome", "b.jpg", "b.png"},
                  {"2a", 7, 10, true, "com.zumbrel.installed", "t.png", ""},
                  {"1a", 8, 11, true, "com.zumbrel.again", "a2.png", ""}}),
        nullptr, Context());
    ASSERT_TRUE(result.data);
    EXPECT_TRUE(result.firstTime);
    const auto& square = result.data->slotInts[0].advert;
    ASSERT_EQ(square.size(), 2u);
    EXPECT_EQ(square[0].adUniqueId, 8) << "a repeated letter overwrites";
    EXPECT_EQ(square[0].packageName, "com.zumbrel.again");
    // The animated image wins over the still one, so the extension is that of "b.png", not
    // "b.jpg".
    EXPECT_EQ(square[1].fileName, "1b_animated.png");
    EXPECT_TRUE(square[1].hasAnimatedImage);
    // True because the entry's package equals the bundle id of the context.
    EXPECT_TRUE(square[1].isSelf);
    EXPECT_FALSE(square[1].isActive);
    EXPECT_TRUE(result.data->slotInts[1].advert[0].isInstalled);
    EXPECT_EQ(result.data->slotInts[1].advert[0].newUpdateTime, 10);
}

TEST(ListMerge, TheCacheIsPairedByPosition) {
    struct Case {
        const char* name;
        int64_t cachedTime;
        int64_t serverTime;
        bool keepsFile;
    };
    // The file is kept unless the server's time is later than the cached one. 11 against 10 drops
    // it, 9 against 10 keeps it, and 0, the time of an image never loaded, loses to 10.
    const Case cases[] = {{"same time", 10, 10, true}, {"server one later", 10, 11, false}, {"never loaded", 0, 10, false},
                          {"server earlier", 10, 9, true}};
    for (const Case& c : cases) {
        // The cached flag is set in every case, so a false result can come only from the
        // comparison of times.
        auto previous = Previous(c.cachedTime, true);
        auto result = IASListMerge::Merge(ListJson({{"1a", 1, c.serverTime, true, "p", "a.png", ""}}), &previous, Context());
        ASSERT_TRUE(result.data) << c.name;
        EXPECT_FALSE(result.firstTime) << c.name;
        EXPECT_EQ(result.data->slotInts[0].advert[0].isTextureFileCached, c.keepsFile) << c.name;
        EXPECT_EQ(result.data->slotInts[0].lastSlotId, 2) << c.name;
        EXPECT_EQ(result.data->slotInts[0].lastBackscreenId, 3) << c.name;
        // The load time isn't carried over by the merge, even when the file is kept.
        EXPECT_EQ(result.data->slotInts[0].advert[0].lastUpdated, 0) << c.name;
    }
    auto previous = Previous(10, true);
    auto added = IASListMerge::Merge(
        ListJson({{"1a", 1, 10, true, "p", "a.png", ""}, {"1b", 2, 10, true, "q", "b.png", ""}}), &previous, Context());
    // The second ad sits at a position the cache doesn't have. One such ad is enough to set the
    // flag, although a cache was given.
    EXPECT_TRUE(added.firstTime) << "an ad with no counterpart randomises the positions";
}

TEST(ListMerge, HostileEntriesAreDroppedBeforeTheyMakeARecord) {
    nlohmann::json slots = nlohmann::json::array();
    auto entry = [](std::string slotid, std::string image) {
        return nlohmann::json{{"slotid", slotid}, {"adid", 1}, {"active", true}, {"adurl", "https://x/?id=p"}, {"imgurl", image}};
    };
    // Path parts, a wildcard, an embedded zero and an overlong number. The length of 3 is given
    // because the string would otherwise end at the zero.
    for (std::string bad : {std::string("../x"), std::string("/1a"), std::string("..\\x"), std::string("1a*"),
                            std::string("1\0a", 3), std::string("123456789a")})
        slots.push_back(entry(bad, "https://h/uploads/adverts/a.png"));
    // Here the slot id is fine and the image link is at fault: its extension reads as ".png/",
    // which isn't allowed.
    slots.push_back(entry("1c", "https://h/uploads/adverts/c.png/../x"));
    slots.push_back(entry("1d", "https://h/uploads/adverts/d.png"));
    std::vector<std::string> lines;
    auto result = IASListMerge::Merge(nlohmann::json{{"slots", slots}}.dump(), nullptr, Context(&lines));
    ASSERT_TRUE(result.data);
    ASSERT_EQ(result.data->slotInts[0].advert.size(), 1u);
    EXPECT_EQ(result.data->slotInts[0].advert[0].fileName, "1d.png");
    int dropped = 0;
    for (const auto& l : lines) dropped += l.find("dropped") != std::string::npos;
    // Six bad slot ids and one bad image link; the entry for "1d" is the one left.
    EXPECT_EQ(dropped, 7);
}

TEST(ListMerge, MissingAndMistypedValues) {
    nlohmann::json slots = nlohmann::json::array();
    // All keys are present, so the entry counts as complete; the id of the wrong type reads as 0
    // and the number 1 doesn't count as true.
    slots.push_back({{"slotid", "1a"}, {"adid", "seven"}, {"active", 1}, {"adurl", "https://x/?id=p"}, {"imgurl", "https://h/uploads/adverts/a.png"}});
    slots.push_back({{"slotid", "1b"}, {"adid", 2}, {"active", true}, {"imgurl", "https://h/uploads/adverts/b.png"}});
    slots.push_back({{"slotid", "1c"}, {"adid", 3}, {"active", true}, {"adurl", 5}, {"imgurl", "https://h/uploads/adverts/c.png"}});
    // Without a slot id there is no letter to keep, so this entry makes no record. That leaves
    // three records from four entries.
    slots.push_back({{"adid", 4}, {"active", true}, {"adurl", "https://x/?id=q"}, {"imgurl", "https://h/uploads/adverts/d.png"}});
    std::vector<std::string> lines;
    auto result = IASListMerge::Merge(nlohmann::json{{"slots", slots}}.dump(), nullptr, Context(&lines));
    ASSERT_TRUE(result.data);
    const auto& ads = result.data->slotInts[0].advert;
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_EQ(ads[0].adUniqueId, 0) << "a mistyped id reads as missing";
    EXPECT_FALSE(ads[0].isActive);
    for (size_t i : {size_t(1), size_t(2)}) {
        EXPECT_EQ(ads[i].fileName, "") << "an entry missing a value keeps only its letter";
        EXPECT_FALSE(ads[i].isActive);
    }
    int missing = 0;
    for (const auto& l : lines) missing += l.rfind("Missing slot parameter! ", 0) == 0;
    // One line each for the absent link, the link given as a number and the absent slot id. The
    // mistyped ad id of the first entry isn't reported this way.
    EXPECT_EQ(missing, 3);
}

// For Google Play the name is the value of "id=", cut at the next "&", and empty if there is none.
// For Amazon the whole link is returned as it is.
TEST(ListMerge, PackageNamesByStore) {
    EXPECT_EQ(IASListMerge::PackageNameOf("https://play.google.com/store/apps/details?id=com.a.b&hl=en", StoreKind::GooglePlay), "com.a.b");
    EXPECT_EQ(IASListMerge::PackageNameOf("market://details?id=com.a.b", StoreKind::GooglePlay), "com.a.b");
    EXPECT_EQ(IASListMerge::PackageNameOf("https://x/app?ref=1", StoreKind::GooglePlay), "");
    EXPECT_EQ(IASListMerge::PackageNameOf("amzn://apps/android?p=com.a.b", StoreKind::AmazonAppStore), "amzn://apps/android?p=com.a.b");
}

}  // namespace

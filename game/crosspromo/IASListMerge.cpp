/*
 * Turns the text of a promotion list into a fresh record, carrying over what the last run knew.
 * Merge calls Parse for the typed entries, then derives a shape number and a letter from each slot
 * id and fills the ad at that place. Entries with a bad id or extension are dropped one by one,
 * but an id that names no shape or letter refuses the whole list. Refusals by Parse fill the
 * failure lines, while those made later return an empty result and are told only through the
 * verbose callback.
 */
#include "game/crosspromo/IASListMerge.h"

#include <nlohmann/json.hpp>

#include <iterator>

#include "game/crosspromo/IASFileNames.h"

namespace {

using Json = nlohmann::json;

// A value of another type reads as missing, but an empty string counts as present, which is why
// ParsedEntry keeps separate flags beside the texts.
std::optional<std::string> TextMember(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Anything missing, not an integer or outside the range of T becomes 0: for int, 3000000000 gives
// 0. Unsigned values have their own branch because those above the int64_t maximum would not
// survive the signed read below.
template <typename T>
T IntegerMember(const Json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer()) return 0;
    if (it->is_number_unsigned()) {
        auto u = it->get<uint64_t>();
        return u > uint64_t(std::numeric_limits<T>::max()) ? 0 : T(u);
    }
    auto v = it->get<int64_t>();
    if (v < int64_t(std::numeric_limits<T>::min()) || v > int64_t(std::numeric_limits<T>::max())) return 0;
    return T(v);
}

bool BoolMember(const Json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

std::string IASListMerge::PackageNameOf(const std::string& adUrl, StoreKind store) {
    if (store != StoreKind::GooglePlay) return adUrl;
    // The first "id=" in the link counts: "details?id=a.b&hl=en" gives "a.b". A link without it
    // gives an empty name.
    size_t id = adUrl.find("id=");
    if (id == std::string::npos) return {};
    size_t start = id + 3;
    size_t end = adUrl.find_first_of("&?", start);
    return adUrl.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::optional<std::vector<IASListMerge::ParsedEntry>> IASListMerge::Parse(std::string_view body, Result& failure) {
    // Searched before parsing, so an error text sent in place of the list is reported as a server
    // failure and not as invalid JSON.
    if (body.find("There was an error") != std::string_view::npos) {
        failure.crashLine = "IAS JSON download error! Serverside system error!";
        failure.verboseError = "JSON download error! Serverside system error!";
        return std::nullopt;
    }
    if (body.empty()) {
        failure.crashLine = "IAS JSON download error! Empty JSON!";
        failure.verboseError = "JSON download error! Empty JSON!";
        return std::nullopt;
    }
    Json json;
    try {
        // A malformed body makes the parser throw; the catch turns that into failure lines, so no
        // parse exception leaves this method.
        json = Json::parse(body);
    } catch (const Json::exception& e) {
        failure.crashLine = std::string("IAS JSON data invalid - ") + e.what();
        failure.verboseError = std::string("JSON data invalid!") + e.what();
        return std::nullopt;
    }
    if (json.is_null()) {
        failure.crashLine = "IAS temp advert data null!";
        failure.verboseError = "Temp advert data was null!";
        return std::nullopt;
    }
    if (!json.is_object()) {
        failure.crashLine = "IAS JSON data invalid - the list is not an object";
        failure.verboseError = "JSON data invalid!the list is not an object";
        return std::nullopt;
    }
    std::vector<ParsedEntry> list;
    auto slots = json.find("slots");
    if (slots != json.end() && slots->is_array()) {
        for (const Json& entry : *slots) {
            if (!entry.is_object()) continue;
            ParsedEntry parsed;
            IAS_Manager::JsonSlotData& slot = parsed.slot;
            auto slotid = TextMember(entry, "slotid"), adurl = TextMember(entry, "adurl"), imgurl = TextMember(entry, "imgurl");
            parsed.hasSlotId = slotid.has_value();
            parsed.hasAdUrl = adurl.has_value();
            parsed.hasImgUrl = imgurl.has_value();
            slot.slotid = slotid.value_or("");
            slot.adid = IntegerMember<int>(entry, "adid");
            slot.updatetime = IntegerMember<int64_t>(entry, "updatetime");
            slot.active = BoolMember(entry, "active");
            slot.adurl = adurl.value_or("");
            slot.imgurl = imgurl.value_or("");
            slot.animated_imgurl = TextMember(entry, "animated_imgurl").value_or("");
            list.push_back(std::move(parsed));
        }
    }
    // A missing "slots" key, one that is no array and an array without objects all end here, so a
    // returned list has at least one entry.
    if (list.empty()) {
        failure.crashLine = "IAS temp advert data no slots!";
        failure.verboseError = "Temp advert data has no slots!";
        return std::nullopt;
    }
    return list;
}

IASListMerge::Result IASListMerge::Merge(std::string_view body, const IAS_Manager::AdJsonFileData* previous,
                                         const Context& context) {
    Result result;
    auto list = Parse(body, result);
    if (!list) return result;
    auto verbose = [&](const std::string& line, bool error = false) {
        if (context.verbose) context.verbose(line, error);
    };
    auto warn = [&](const std::string& line) {
        if (context.warn) context.warn(line);
    };

    IAS_Manager::AdJsonFileData merged;
    // Creates each shape up front and in the order of IASAdSizes, because the code below finds a
    // shape by its number minus one.
    for (IASAdSize shape : IASAdSizes) merged.slotInts.push_back({static_cast<int>(shape), {}, 0, 0});

    for (const ParsedEntry& parsed : *list) {
        const IAS_Manager::JsonSlotData& entry = parsed.slot;
        if (!parsed.hasSlotId) {
            verbose("Missing slot parameter! slotid", true);
            continue;
        }
        if (!IASFileNames::IsAllowedSlotId(entry.slotid)) {
            warn("IAS list entry dropped, unsafe slot id '" + IASFileNames::Printable(entry.slotid) + "'");
            continue;
        }
        // Digits and letters are collected apart, so "1a", "a1" and "1-a" all mean shape 1, letter
        // 'a'. The signs '-' and '_' count for neither.
        std::string digits, letters;
        for (char c : entry.slotid) {
            if (c >= '0' && c <= '9') digits += c;
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters += c;
        }
        if (digits.empty()) {
            verbose("Failed to parse slot int from '" + entry.slotid + "'", true);
            // An empty result has no crash line, so the caller stops without a report and keeps
            // the record it already has.
            return {};
        }
        if (letters.size() != 1) {
            verbose("Failed to parse slot char from '" + entry.slotid + "'", true);
            return {};
        }
        // At most eight digits, so this cannot overflow.
        int shapeNumber = std::stoi(digits);
        // Keeps the index below inside slotInts, since one shape was made for each element of
        // IASAdSizes.
        if (shapeNumber < 1 || shapeNumber > static_cast<int>(std::size(IASAdSizes))) {
            verbose("Failed to get slotDataIndex!", true);
            return {};
        }
        bool animated = context.enableAnimatedAdSupport && !entry.animated_imgurl.empty();
        const std::string& imageLink = animated ? entry.animated_imgurl : entry.imgurl;
        // An animated link is known to be non-empty by now; a still one only has to be present in
        // the entry.
        const bool hasImage = animated || parsed.hasImgUrl;
        std::string extension = IASFileNames::ExtensionOf(imageLink);
        if (!IASFileNames::IsAllowedExtension(extension)) {
            warn("IAS list entry " + entry.slotid + " dropped, unsafe image extension '" +
                 IASFileNames::Printable(extension) + "'");
            continue;
        }

        auto& shape = merged.slotInts[size_t(shapeNumber - 1)];
        char16_t letter = char16_t(static_cast<unsigned char>(letters[0]));
        size_t position = 0;
        while (position < shape.advert.size() && shape.advert[position].slotChar != letter) ++position;
        // A letter seen for the first time gets the next free position. A repeated letter finds
        // its earlier ad again and overwrites it.
        if (position == shape.advert.size()) {
            IAS_Manager::AdData created;
            created.slotChar = letter;
            shape.advert.push_back(created);
        }
        IAS_Manager::AdData& ad = shape.advert[position];
        if (!parsed.hasAdUrl || !hasImage) {
            verbose(std::string("Missing slot parameter! ") + (!parsed.hasAdUrl ? "adurl" : "imgurl"), true);
            // The incomplete ad is blanked but stays in the list with its letter, so the ads after
            // it keep their positions.
            ad = IAS_Manager::AdData{};
            ad.slotChar = letter;
            continue;
        }

        ad.packageName = PackageNameOf(entry.adurl, context.store);
        ad.hasAnimatedImage = animated;
        ad.imgUrl = IAS_Manager::ConvertToSecureProtocol(imageLink);
        ad.adUniqueId = entry.adid;
        ad.fileName = entry.slotid + (animated ? "_animated" : "") + extension;
        // The test for an empty bundle id is needed because an empty string is found in every
        // text, which would mark each ad as the game's own.
        ad.isSelf = !context.bundleId.empty() && ad.packageName.find(context.bundleId) != std::string::npos;
        ad.isActive = entry.active;
        ad.isInstalled = context.isPackageInstalled && context.isPackageInstalled(ad.packageName);
        ad.adUrl = entry.adurl;

        const IAS_Manager::AdSlotData* before =
            previous && size_t(shapeNumber - 1) < previous->slotInts.size() ? &previous->slotInts[size_t(shapeNumber - 1)]
                                                                              : nullptr;
        if (before && position < before->advert.size()) {
            const auto& old = before->advert[position];
            verbose("Cache info for " + ad.fileName + ": Timestamp of cached ad: " + std::to_string(old.lastUpdated) +
                    " / Timestamp of latest on server: " + std::to_string(entry.updatetime));
            // A stored time of 0 forces a download whatever the server says. Otherwise only a
            // newer server time does: 100 against 150 drops the cached picture, 150 against 150
            // keeps the old flag.
            if (old.lastUpdated == 0 || old.lastUpdated < entry.updatetime) {
                verbose("Slot " + entry.slotid + "has changed! We will download new IAS ad data..");
                ad.isTextureFileCached = false;
            } else {
                ad.isTextureFileCached = old.isTextureFileCached;
            }
            // The rotation goes on from where the last run left it; without this copy each merge
            // would restart it.
            shape.lastSlotId = before->lastSlotId;
            shape.lastBackscreenId = before->lastBackscreenId;
        } else {
            verbose("Slot " + entry.slotid + " does not yet have cached data stored..");
            // One ad without a counterpart in the old record is enough to set this for the whole
            // list, and DownloadIASData then picks new starting positions.
            result.firstTime = true;
        }
        ad.newUpdateTime = entry.updatetime;
    }
    result.data = std::move(merged);
    return result;
}

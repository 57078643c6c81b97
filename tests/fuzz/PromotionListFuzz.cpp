// A downloaded promotion list merged with a cached record: never a crash, and whatever is merged holds only
// file names from the allow-list and survives the cache's encoding unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/crosspromo/IASDataCodec.h"
#include "game/crosspromo/IASFileNames.h"
#include "game/crosspromo/IASListMerge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const IAS_Manager::AdJsonFileData previous = [] {
        IAS_Manager::AdJsonFileData d;
        d.slotInts.push_back({1, {}, 2, 3});
        IAS_Manager::AdData ad;
        ad.slotChar = u'a';
        ad.lastUpdated = 10;
        ad.isTextureFileCached = true;
        d.slotInts[0].advert.push_back(ad);
        d.slotInts.push_back({2, {}, 0, 0});
        return d;
    }();
    IASListMerge::Context context;
    context.bundleId = "com.zumbrel.aerodrome";
    context.isPackageInstalled = [](const std::string& p) { return p.find("installed") != std::string::npos; };
    std::string body(reinterpret_cast<const char*>(data), size);
    auto result = IASListMerge::Merge(body, size % 2 ? &previous : nullptr, context);
    if (!result.data) return 0;
    for (const auto& shape : result.data->slotInts)
        for (const auto& ad : shape.advert)
            if (!ad.fileName.empty() && !IASFileNames::IsAllowedFileName(ad.fileName)) abort();
    // Lists past the cache's caps are refused by the decoder; what it takes back is what was merged.
    auto back = IASDataCodec::Decode(IASDataCodec::Encode(*result.data));
    if (back && !(*back == *result.data)) abort();
    return 0;
}

#pragma once
// The stored cache's byte layout: a versioned binary form of the merged promotion data in which every
// count and length is checked against the bytes left and against caps, so damaged or foreign bytes are
// refused rather than read.
#include <optional>
#include <string>
#include <string_view>

#include "game/crosspromo/IAS_Manager.h"

class IASDataCodec {
public:
    static constexpr uint8_t Version = 1;
    static constexpr size_t MaxAdsPerShape = 52;
    static constexpr size_t MaxStringBytes = 4096;
    static constexpr int MaxPosition = 1000;

    static std::string Encode(const IAS_Manager::AdJsonFileData& data);
    // None when the bytes are not exactly one record of this layout, or a file name is off the allow-list.
    static std::optional<IAS_Manager::AdJsonFileData> Decode(std::string_view bytes);
};

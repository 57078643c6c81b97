// The stored promotion cache's bytes: never a crash, no unbounded allocation, and a record that decodes
// encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/crosspromo/IASDataCodec.h"
#include "game/crosspromo/IASFileNames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    auto decoded = IASDataCodec::Decode(bytes);
    if (!decoded) return 0;
    for (const auto& shape : decoded->slotInts)
        for (const auto& ad : shape.advert)
            if (!ad.fileName.empty() && !IASFileNames::IsAllowedFileName(ad.fileName)) abort();
    if (IASDataCodec::Encode(*decoded) != bytes) abort();
    return 0;
}

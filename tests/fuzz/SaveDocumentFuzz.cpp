// The save document read from text: whatever is read is written and read back to the same document.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "game/foundation/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    std::shared_ptr<Foundation::SaveData> first;
    try {
        first = Foundation::SaveData::FromText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0;  // unreadable: the caller keeps the text aside
    }
    std::string written = first->ToText();
    std::shared_ptr<Foundation::SaveData> second = Foundation::SaveData::FromText(written);
    if (second->ToText() != written) abort();
    return 0;
}

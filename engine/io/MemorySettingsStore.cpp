#include "engine/io/MemorySettingsStore.h"

#include "engine/core/RuntimeDefaults.h"

namespace Engine {

std::optional<SettingValue> MemorySettingsStore::Load(const std::string& key) const {
    auto it = data->find(key);
    if (it == data->end()) return std::nullopt;
    return it->second;
}

namespace {
// A runtime handed no store keeps its settings for its own lifetime only.
[[maybe_unused]] const bool registered =
    RuntimeDefaults::SetSettings([] { return std::make_unique<MemorySettingsStore>(); });
}  // namespace

}  // namespace Engine

#include "engine/io/MemorySettingsStore.h"

namespace Engine {

std::optional<SettingValue> MemorySettingsStore::Load(const std::string& key) const {
    auto it = data->find(key);
    if (it == data->end()) return std::nullopt;
    return it->second;
}

}  // namespace Engine

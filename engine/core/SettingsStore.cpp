/*
 * Reads typed settings through Load and falls back to the default when the key is missing or of
 * another kind; nothing is converted, so GetFloat on a stored int 1 gives the default.
 */
#include "engine/core/SettingsStore.h"

namespace Engine {

std::string SettingsStore::GetString(const std::string& key, const std::string& def) const {
    auto value = Load(key);
    if (!value || !value->IsString()) return def;
    return std::get<std::string>(value->data);
}

int SettingsStore::GetInt(const std::string& key, int def) const {
    auto value = Load(key);
    if (!value || !value->IsInt()) return def;
    return std::get<int>(value->data);
}

float SettingsStore::GetFloat(const std::string& key, float def) const {
    auto value = Load(key);
    if (!value || !value->IsFloat()) return def;
    return std::get<float>(value->data);
}

}  // namespace Engine

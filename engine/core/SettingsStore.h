#pragma once
// The persistent key-value store of texts, integers and floats the game keeps its settings in.
#include <optional>
#include <string>

#include "engine/core/SettingValue.h"

namespace Engine {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // A key stored with another kind reads as the default.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;

    void SetString(const std::string& key, std::string value) { Store(key, SettingValue(std::move(value))); }
    void SetInt(const std::string& key, int value) { Store(key, SettingValue(value)); }
    void SetFloat(const std::string& key, float value) { Store(key, SettingValue(value)); }

    virtual std::optional<SettingValue> Load(const std::string& key) const = 0;
    virtual void Store(const std::string& key, const SettingValue& value) = 0;

    // False while writes cannot reach lasting storage (they are kept in memory and tried again); the player is told.
    virtual bool CanPersist() const { return true; }
    // Tries once more to write what earlier writes could not; stores that never hold writes do nothing.
    virtual void RetryHeldWrites() {}
};

}  // namespace Engine

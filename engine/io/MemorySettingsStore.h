#pragma once
// Settings kept in memory, for tests; hand Data() to a new store to simulate a relaunch.
#include <map>
#include <memory>

#include "engine/core/SettingsStore.h"

namespace Engine {

class MemorySettingsStore : public SettingsStore {
public:
    using Map = std::map<std::string, SettingValue>;

    MemorySettingsStore() : data(std::make_shared<Map>()) {}
    explicit MemorySettingsStore(std::shared_ptr<Map> data) : data(data ? std::move(data) : std::make_shared<Map>()) {}

    bool HasKey(const std::string& key) const override { return data->count(key) != 0; }
    void DeleteKey(const std::string& key) override { data->erase(key); }
    void DeleteAll() override { data->clear(); }
    std::optional<SettingValue> Load(const std::string& key) const override;
    void Store(const std::string& key, const SettingValue& value) override { (*data)[key] = value; }

    const std::shared_ptr<Map>& Data() const { return data; }

private:
    std::shared_ptr<Map> data;
};

}  // namespace Engine

#pragma once
// What a runtime is given when its options hand it no settings store, folders or device facts. The
// layers that implement them register their plain versions (in memory, the folders found from the
// environment, this machine's facts); the game's start-up hands in the real ones itself.
#include <functional>
#include <memory>

namespace Engine {

class DataFolders;
class DeviceFacts;
class SettingsStore;

class RuntimeDefaults {
public:
    using SettingsFactory = std::function<std::unique_ptr<SettingsStore>()>;
    using FoldersFactory = std::function<std::unique_ptr<DataFolders>()>;
    using DeviceFactory = std::function<std::unique_ptr<DeviceFacts>()>;

    // Return true so that a registration can initialise a static.
    static bool SetSettings(SettingsFactory make);
    static bool SetFolders(FoldersFactory make);
    static bool SetDevice(DeviceFactory make);

    // Throw when the program links no layer that registered one.
    static std::unique_ptr<SettingsStore> Settings();
    static std::unique_ptr<DataFolders> Folders();
    static std::unique_ptr<DeviceFacts> Device();
};

}  // namespace Engine

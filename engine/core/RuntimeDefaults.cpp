/*
 * Keeps one replaceable factory for each service a runtime needs and calls it when the options
 * supply none. Registration must come before the runtime is constructed, since an empty slot makes
 * the request throw.
 */
#include "engine/core/RuntimeDefaults.h"

#include <stdexcept>
#include <string>

#include "engine/core/DataFolders.h"
#include "engine/core/DeviceFacts.h"
#include "engine/core/SettingsStore.h"

namespace Engine {
namespace {

// Function-local so that registrations running during static initialisation find them constructed.
template <typename Factory>
Factory& Slot() {
    // There is one slot per factory type, so the setter and Make meet through the type alone.
    static Factory factory;
    return factory;
}

template <typename Factory>
auto Make(const char* what) {
    const Factory& make = Slot<Factory>();
    if (!make) throw std::logic_error(std::string("no default ") + what + " is registered; hand one to the runtime");
    return make();
}

}  // namespace

// A later registration replaces the earlier one. The constant result lets a static variable's
// initialiser make the call.
bool RuntimeDefaults::SetSettings(SettingsFactory make) {
    Slot<SettingsFactory>() = std::move(make);
    return true;
}

bool RuntimeDefaults::SetFolders(FoldersFactory make) {
    Slot<FoldersFactory>() = std::move(make);
    return true;
}

bool RuntimeDefaults::SetDevice(DeviceFactory make) {
    Slot<DeviceFactory>() = std::move(make);
    return true;
}

std::unique_ptr<SettingsStore> RuntimeDefaults::Settings() { return Make<SettingsFactory>("settings store"); }
std::unique_ptr<DataFolders> RuntimeDefaults::Folders() { return Make<FoldersFactory>("data folders"); }
std::unique_ptr<DeviceFacts> RuntimeDefaults::Device() { return Make<DeviceFactory>("device facts"); }

}  // namespace Engine

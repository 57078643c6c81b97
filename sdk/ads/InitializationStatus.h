#pragma once
// The SDK's start-up answer: each mediation adapter's state, in the SDK's order; states may still change.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Sdk::Ads {

enum class AdapterState { NotReady = 0, Ready = 1 };

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    std::string description;
};

class InitializationStatus {
public:
    using AdapterMap = std::vector<std::pair<std::string, AdapterStatus>>;

    explicit InitializationStatus(AdapterMap adapters) : adapters(std::move(adapters)) {}

    // A copy of the map as it is now.
    AdapterMap AdapterStatusMap() const {
        std::lock_guard lock(mutex);
        return adapters;
    }
    // The stand-in turns adapters ready as their script says.
    void SetState(const std::string& adapter, AdapterState state) {
        std::lock_guard lock(mutex);
        for (auto& [name, status] : adapters)
            if (name == adapter) status.initializationState = state;
    }

private:
    mutable std::mutex mutex;
    AdapterMap adapters;
};

}  // namespace Sdk::Ads

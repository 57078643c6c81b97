#pragma once
// One bundle's entry in the load manager's table: the loaded bundle (or none) and its state.
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Ref.h"
#include "game/foundation/BundleState.h"

struct BundleData {
    BundleData() = default;
    BundleData(Engine::AssetBundle* bundle, BundleState state) : bundle(bundle), state(state) {}

    Engine::Ref<Engine::AssetBundle> bundle;
    BundleState state = BundleState::INACTIVE;
};

#pragma once
// The start-up loader of the runtime bundles and world props.
// (Placeholder surface: the loader itself is being written beside this file.)
#include "engine/core/Routine.h"
#include "game/foundation/SceneSingleton.h"

class BundleExampleUsage : public Foundation::SceneSingleton<BundleExampleUsage> {
public:
    void InstantiateObjects();
    void InstantiateProps();
    Engine::Routine LoadAndInstantiateProps();
};

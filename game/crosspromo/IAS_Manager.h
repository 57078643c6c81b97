#pragma once
// The cross-promotion manager; so far only the slot refresh the menus call.
#include <vector>

#include "engine/core/Component.h"

enum class IASAdSize { Square = 0, Tall = 1 };

class IAS_Manager : public Engine::Component {
public:
    static IAS_Manager* instance();
    void Awake() override;
    // Advances and reloads the slots of that shape.
    void RefreshBanners(IASAdSize shape, bool forceChangeActive);

    int refreshCount = 0;
};

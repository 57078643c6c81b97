#pragma once
// Sizes and places the centre banner.
#include "game/foundation/SceneSingleton.h"

class ExampleDynamicBannerPositioning : public Foundation::SceneSingleton<ExampleDynamicBannerPositioning> {
public:
    // Registered only when the accessor first finds it; does not survive scene loads.
    void Awake() override {}
    void UpdateBannerScaling(bool show);
    int showRequests = 0;
};

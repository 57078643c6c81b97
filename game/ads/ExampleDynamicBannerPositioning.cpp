#include "game/ads/ExampleDynamicBannerPositioning.h"

#include "engine/core/TypeRegistration.h"

void ExampleDynamicBannerPositioning::UpdateBannerScaling(bool show) {
    if (show) ++showRequests;
}

AERO_TYPE(ExampleDynamicBannerPositioning, "ExampleDynamicBannerPositioning", Engine::Component) {}

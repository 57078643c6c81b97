/*
 * Registers the asset so that its ad-unit data is reachable under a field name.
 */
#include "game/ads/AdsConfiguration.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(AdsConfiguration, "AdsConfiguration", Engine::Asset) {
    t.Field("platformAdData", &AdsConfiguration::platformAdData);
}

/*
 * Registers the settings asset's fields by name, so that authored values can be loaded into an
 * IAS_Settings object.
 */
#include "game/crosspromo/IAS_Settings.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(IAS_Settings, "IAS_Settings", Engine::Asset) {
    t.Field("ownServerBaseUrl", &IAS_Settings::ownServerBaseUrl);
    t.Field("sisterServerBaseUrl", &IAS_Settings::sisterServerBaseUrl);
    // Kept as a plain int holding IAS_Manager::Platform values: 0 for Standard, 1 for TV.
    t.Field("platform", &IAS_Settings::platform);
    t.Field("advancedLogging", &IAS_Settings::advancedLogging);
    t.Field("enableAnimatedAdSupport", &IAS_Settings::enableAnimatedAdSupport);
    t.Field("compressLoadedTextures", &IAS_Settings::compressLoadedTextures);
    t.Field("squareBackscreenAds", &IAS_Settings::squareBackscreenAds);
    t.Field("tallBackscreenAds", &IAS_Settings::tallBackscreenAds);
    t.Field("blacklistedSlots", &IAS_Settings::blacklistedSlots);
}

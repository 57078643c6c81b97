#pragma once
// The promotion servers and the manager's authored settings, kept in one content asset.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "game/crosspromo/IASAdSize.h"

class IAS_Settings : public Engine::Asset {
public:
    std::string ownServerBaseUrl;
    std::string sisterServerBaseUrl;
    int platform = 0;  // IAS_Manager::Platform
    bool advancedLogging = false;
    bool enableAnimatedAdSupport = true;
    bool compressLoadedTextures = true;
    int squareBackscreenAds = 3;
    int tallBackscreenAds = 0;
    std::vector<IASAdSize> blacklistedSlots;
};

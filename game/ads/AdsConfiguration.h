#pragma once
// The ads manager's ad-unit configuration per platform and store, kept as a content asset.
#include "engine/core/Asset.h"
#include "game/ads/AdMob_Manager.h"

class AdsConfiguration : public Engine::Asset {
public:
    AdMob_Manager::PlatformData platformAdData;
};

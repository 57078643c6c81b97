/*
 * Works out adaptive banner heights and prints sizes as text.
 */
#include "sdk/ads/AdSize.h"

#include <algorithm>
#include <cmath>

namespace Sdk::Ads {

AdSize AdSize::AnchoredAdaptive(int width) {
    // Takes 15% of the width, held between 50 and 90: 320 gives 48, so 50; 400 gives 60; 728 gives
    // 109, so 90.
    int height = width <= 0 ? 50 : std::clamp(static_cast<int>(std::lround(width * 0.15)), 50, 90);
    return {width <= 0 ? FullWidth : width, height, Type::AnchoredAdaptive};
}

std::string AdSize::ToString() const {
    auto part = [](int v) {
        if (v == FullWidth) return std::string("FULL_WIDTH");
        if (v == AutoHeight) return std::string("AUTO_HEIGHT");
        return std::to_string(v);
    };
    return part(width) + "x" + part(height);
}

}  // namespace Sdk::Ads

#pragma once
// How far a camera draws one layer at each graphics tier (metres; 0 is the camera's far plane).
#include <string>

namespace Foundation {

struct LayerRenderLimitData {
    std::string LayerName;
    float tier1RenderDistance = 0;
    float tier2RenderDistance = 0;
    float tier3RenderDistance = 0;

    // The distance of a tier; 0 for any tier but 1 to 3.
    float DistanceFor(int tier) const;
};

}  // namespace Foundation

/*
 * Picks a layer's draw distance for a graphics tier, and registers the layer name and the three
 * distances as fields.
 */
#include "game/foundation/LayerRenderLimitData.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation {

float LayerRenderLimitData::DistanceFor(int tier) const {
    switch (tier) {
        case 1: return tier1RenderDistance;
        case 2: return tier2RenderDistance;
        case 3: return tier3RenderDistance;
        // An unknown tier gives the same 0 as an unset distance, so it stands for the far plane.
        default: return 0;
    }
}

}  // namespace Foundation

AERO_RECORD(Foundation::LayerRenderLimitData, "Foundation.LayerRenderLimitData") {
    t.Field("LayerName", &Foundation::LayerRenderLimitData::LayerName);
    t.Field("tier1RenderDistance", &Foundation::LayerRenderLimitData::tier1RenderDistance);
    t.Field("tier2RenderDistance", &Foundation::LayerRenderLimitData::tier2RenderDistance);
    t.Field("tier3RenderDistance", &Foundation::LayerRenderLimitData::tier3RenderDistance);
}

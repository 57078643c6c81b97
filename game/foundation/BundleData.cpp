#include "game/foundation/BundleData.h"

#include "engine/core/TypeRegistry.h"

AERO_RECORD(BundleData, "BundleData") {
    t.Field("bundle", &BundleData::bundle);
    t.Field("state", &BundleData::state);
}

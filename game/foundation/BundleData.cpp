/*
 * Registers the bundle table's record with its reference and state.
 */
#include "game/foundation/BundleData.h"

#include "engine/core/TypeRegistration.h"

AERO_RECORD(BundleData, "BundleData") {
    t.Field("bundle", &BundleData::bundle);
    t.Field("state", &BundleData::state);
}

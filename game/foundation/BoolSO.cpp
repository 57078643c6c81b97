/*
 * Registers the shared bool asset with its stored value and the SetValue operation.
 */
#include "game/foundation/BoolSO.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::BoolSO, "Foundation.BoolSO", Engine::Asset) {
    t.Field("_value", &Foundation::ValueAsset<bool>::_value);
    t.Operation("SetValue", &Foundation::ValueAsset<bool>::SetValue);
}

/*
 * Registers the float asset, with its value as a field and SetValue as an operation.
 */
#include "game/foundation/FloatSO.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::FloatSO, "Foundation.FloatSO", Engine::Asset) {
    t.Field("_value", &Foundation::ValueAsset<float>::_value);
    t.Operation("SetValue", &Foundation::ValueAsset<float>::SetValue);
}

/*
 * Registers the float-list asset, with its stored list as a field and SetValue as an operation.
 */
#include "game/foundation/FloatArraySO.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::FloatArraySO, "Foundation.FloatArraySO", Engine::Asset) {
    t.Field("_value", &Foundation::ValueAsset<std::vector<float>>::_value);
    t.Operation("SetValue", &Foundation::ValueAsset<std::vector<float>>::SetValue);
}

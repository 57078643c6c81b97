#include "game/foundation/IntArraySO.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::IntArraySO, "Foundation.IntArraySO", Engine::Asset) {
    t.Field("_value", &Foundation::ValueAsset<std::vector<int>>::_value);
    t.Operation("SetValue", &Foundation::ValueAsset<std::vector<int>>::SetValue);
}

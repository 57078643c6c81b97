#include "game/foundation/IntSO.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::IntSO, "Foundation.IntSO", Engine::Asset) {
    t.Field("_value", &Foundation::ValueAsset<int>::_value);
    t.Operation("SetValue", &Foundation::ValueAsset<int>::SetValue);
}

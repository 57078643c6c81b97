#include "game/foundation/StringArraySO.h"

#include "engine/core/TypeRegistry.h"

AERO_TYPE(Foundation::StringArraySO, "Foundation.StringArraySO", Engine::Asset) {
    t.Field("_value", &Foundation::StringArraySO::_value);
    t.Operation("SetValue", &Foundation::StringArraySO::SetValue);
}

/*
 * Registers the text list by name, exposing its contents and the notifying setter.
 */
#include "game/foundation/StringArraySO.h"

#include "engine/core/TypeRegistration.h"

AERO_TYPE(Foundation::StringArraySO, "Foundation.StringArraySO", Engine::Asset) {
    t.Field("_value", &Foundation::StringArraySO::_value);
    t.Operation("SetValue", &Foundation::StringArraySO::SetValue);
}

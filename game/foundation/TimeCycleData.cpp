/*
 * Registers the keyframe record field by field, so that the list in TimeCycle can be filled from
 * authored data.
 */
#include "game/foundation/TimeCycleData.h"

#include "engine/core/TypeRegistration.h"

using Foundation::TimeCycleData;

AERO_RECORD(Foundation::TimeCycleData, "Foundation.TimeCycleData") {
    // Registered with its underscore, as the member is named; TimeCycle reads it through time(),
    // and its blending relies on ascending hours.
    t.Field("_time", &TimeCycleData::_time);
    t.Field("material", &TimeCycleData::material);
    t.Field("fogColor", &TimeCycleData::fogColor);
    t.Field("skyColor", &TimeCycleData::skyColor);
    t.Field("equatorColor", &TimeCycleData::equatorColor);
    t.Field("sunDirection", &TimeCycleData::sunDirection);
    t.Field("moonDirection", &TimeCycleData::moonDirection);
    t.Field("sunColor", &TimeCycleData::sunColor);
    t.Field("moonColor", &TimeCycleData::moonColor);
    t.Field("sunIntensity", &TimeCycleData::sunIntensity);
    t.Field("moonIntensity", &TimeCycleData::moonIntensity);
}

#include "game/foundation/AircraftArraySO.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation::Data {

const Aircraft* AircraftArraySO::Find(const std::string& name) const {
    for (const Aircraft& a : _value)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace Foundation::Data

using Foundation::Data::Aircraft;
using Category = Foundation::Data::AircraftCategoryOption::AircraftCategory;

AERO_ENUM(Category, {{"ShortHaul", 0}, {"Commercial", 1}, {"Special", 2}});

AERO_RECORD(Foundation::Data::Aircraft, "Foundation.Data.Aircraft") {
    t.Field("name", &Aircraft::name);
    t.Field("aircraft", &Aircraft::aircraft);
    t.Field("image", &Aircraft::image);
    t.Field("maxSpeed", &Aircraft::maxSpeed);
    t.Field("handling", &Aircraft::handling);
    t.Field("weight", &Aircraft::weight);
    t.Field("description", &Aircraft::description);
    t.Field("price", &Aircraft::price);
    t.Field("priceStar", &Aircraft::priceStar);
    t.Field("aircraftCategory", &Aircraft::aircraftCategory);
}

AERO_TYPE(Foundation::Data::AircraftArraySO, "Foundation.Data.AircraftArraySO", Engine::Asset) {
    t.Field("_value", &Foundation::ValueAsset<std::vector<Aircraft>>::_value);
    t.Operation("SetValue", &Foundation::ValueAsset<std::vector<Aircraft>>::SetValue);
}

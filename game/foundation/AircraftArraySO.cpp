/*
 * Looks up aircraft in the catalogue by name or position and checks the loaded list. Problem
 * reports duplicate names, while OnLoaded logs the entries that At will refuse. Both lookups
 * return pointers into _value, which stay valid only while that list is unchanged.
 */
#include "game/foundation/AircraftArraySO.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"

namespace Foundation::Data {

// Scans in order with an exact match, so the first of two duplicates wins. Unlike At, it also
// returns entries without a template or picture.
const Aircraft* AircraftArraySO::Find(const std::string& name) const {
    for (const Aircraft& a : _value)
        if (a.name == name) return &a;
    return nullptr;
}

const Aircraft* AircraftArraySO::At(int index) const {
    if (index < 0 || index >= static_cast<int>(_value.size())) return nullptr;
    const Aircraft& entry = _value[static_cast<size_t>(index)];
    if (!entry.aircraft || entry.image.empty()) return nullptr;
    return &entry;
}

std::string AircraftArraySO::Problem() const {
    std::set<std::string> names;
    // The set refuses a name it already holds, so the first repeat ends the check; an empty result
    // means the names are distinct.
    for (const Aircraft& a : _value)
        if (!names.insert(a.name).second) return "two catalogue entries are named '" + a.name + "'";
    return {};
}

void AircraftArraySO::OnLoaded() {
    for (size_t i = 0; i < _value.size(); ++i) {
        const Aircraft& a = _value[i];
        std::string entry = path() + ": catalogue entry " + std::to_string(i) + " '" + a.name + "'";
        // The two tests are separate, so an entry lacking both is logged twice; nothing is
        // removed, which keeps the indices stable.
        if (!a.aircraft) Engine::Log::Error(entry + " has no template; lists and previews skip it");
        if (a.image.empty()) Engine::Log::Error(entry + " has no picture; lists and previews skip it");
    }
}

}  // namespace Foundation::Data

using Foundation::Data::Aircraft;
using Category = Game::UI::AircraftCategory;

// These numbers must match the AircraftCategory enumerators.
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

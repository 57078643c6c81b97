#pragma once
// One entry of the aircraft catalogue (a value record, copied when passed).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Foundation::Data {

struct AircraftCategoryOption {
    enum class AircraftCategory { ShortHaul = 0, Commercial = 1, Special = 2 };
};

struct Aircraft {
    std::string name;
    // The aircraft's template: its flight-model component.
    Engine::Ref<Engine::Component> aircraft;
    std::string image;
    float maxSpeed = 0;
    float handling = 0;
    float weight = 0;
    std::string description;
    int price = 0;
    int priceStar = 0;
    AircraftCategoryOption::AircraftCategory aircraftCategory = AircraftCategoryOption::AircraftCategory::ShortHaul;
};

}  // namespace Foundation::Data

#pragma once
// One entry of the aircraft catalogue (a value record, copied when passed).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/foundation/AircraftCategory.h"

namespace Foundation::Data {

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
    Game::UI::AircraftCategory aircraftCategory = Game::UI::AircraftCategory::ShortHaul;
};

}  // namespace Foundation::Data

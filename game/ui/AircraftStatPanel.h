#pragma once
// The previewed aircraft's name, category, stat bars and description on the selection screen.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/AircraftCategory.h"

namespace Game::UI {

class AircraftStatPanel : public Engine::Component {
public:
    // The bars' full scale: the catalogue's fastest and heaviest aircraft stay under these.
    static constexpr float FullSpeed = 105;
    static constexpr float FullWeight = 20;

    void Set(const std::string& name, float speed, float handlingValue, float weightValue, const std::string& description,
             AircraftCategory aircraftCategory);

    Engine::Ref<Engine::Text> text;
    Engine::Ref<Engine::Text> category;
    Engine::Ref<Engine::Slider> maxSpeed;
    Engine::Ref<Engine::Slider> handling;
    Engine::Ref<Engine::Slider> weight;
    Engine::Ref<Engine::Text> desc;
};

}  // namespace Game::UI

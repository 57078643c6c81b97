#pragma once
// Moves an aircraft's visible control surfaces after the stick, at a limited rate.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "game/aircraft/Airfoil.h"

namespace Game::Control {

class AircraftAirfoilController : public Engine::Component {
public:
    void Start() override;
    void Update() override;
    void SetYoke(Engine::Vector2 value) { yoke = value; }

    std::vector<Airfoil> airfoils;
    Engine::Vector2 yoke;
};

}  // namespace Game::Control

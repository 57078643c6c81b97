#pragma once
// Marks an object of the catalogue browser; it carries no behaviour.
#include "engine/core/Component.h"

namespace Game::UI {

class AircraftSelectOptionsUnavailable : public Engine::Component {};

}  // namespace Game::UI

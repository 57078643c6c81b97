#pragma once
// A marker scenes may carry on an object; it does nothing.
#include "engine/core/Component.h"

namespace Game::UI {

class SaveLoadTransform : public Engine::Component {};

}  // namespace Game::UI

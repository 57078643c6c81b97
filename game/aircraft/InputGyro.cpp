#include "game/aircraft/InputGyro.h"

#include "engine/core/TypeRegistry.h"

void InputGyro::calibrateAccelerometer() { ++calibrationCount; }

AERO_TYPE(InputGyro, "InputGyro", Engine::Component) {}

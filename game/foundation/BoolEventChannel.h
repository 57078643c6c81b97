#pragma once
// Channel carrying a bool (the engine switched on or off).
#include "game/foundation/EventChannel.h"

namespace Foundation::Events {

class BoolEventChannel : public EventChannelT<bool> {};

}  // namespace Foundation::Events

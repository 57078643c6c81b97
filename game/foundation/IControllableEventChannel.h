#pragma once
// The control channel: raising it with a controllable hands the player's control to it.
#include "game/foundation/EventChannel.h"
#include "game/foundation/IControllable.h"

namespace Foundation::Events {

class IControllableEventChannel : public EventChannelT<Game::Control::IControllable*> {};

}  // namespace Foundation::Events

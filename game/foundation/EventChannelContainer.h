#pragma once
// One channel and the scene events that fire whenever it is raised.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneEvent.h"
#include "game/foundation/EventChannel.h"

namespace Foundation {

struct EventChannelContainer {
    Engine::Ref<Events::EventChannel> eventChannel;
    std::vector<Engine::SceneEvent<>> events;
};

}  // namespace Foundation

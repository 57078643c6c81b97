#pragma once
// Forwards event channels to scene events, so that scenes wire channels to operations without code.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/foundation/EventChannelContainer.h"

namespace Foundation {

class EventSubscriber : public Engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    std::vector<EventChannelContainer> events;

private:
    struct Subscription {
        Engine::Ref<Events::EventChannel> channel;
        Engine::EventToken token = 0;
    };
    std::vector<Subscription> subscriptions;
};

}  // namespace Foundation

#pragma once
// Reports when the renderer on its object becomes visible or invisible: its channels first, then its listeners.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/foundation/EventChannel.h"

namespace Foundation {

class OnVisiblityChangedBroadcaster : public Engine::Component {
public:
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    Engine::Ref<Events::EventChannel> onBecameVisible;
    Engine::Ref<Events::EventChannel> onBecameInvisible;
    // Subscribe and unsubscribe through the events themselves.
    Engine::Event<> _onBecameVisible;
    Engine::Event<> _onBecameInvisible;
};

}  // namespace Foundation

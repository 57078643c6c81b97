#pragma once
// A shared notification point without state; raising it calls every listener at once.
#include "engine/core/Asset.h"
#include "engine/core/Event.h"

namespace Foundation::Events {

class EventChannel : public Engine::Asset {
public:
    void RaiseEvent() { OnNotify.Raise(); }
    void Clear() { OnNotify.Clear(); }

    Engine::Event<> OnNotify;
};

// A channel that also carries a value; its typed listeners are a list of their own.
template <typename T>
class EventChannelT : public EventChannel {
public:
    // Typed listeners with the value, then the untyped ones.
    void RaiseEvent(T value) {
        OnNotify.Raise(value);
        EventChannel::RaiseEvent();
    }
    using EventChannel::RaiseEvent;

    // Hides the untyped list; reach that one as EventChannel::OnNotify.
    Engine::Event<T> OnNotify;
};

}  // namespace Foundation::Events

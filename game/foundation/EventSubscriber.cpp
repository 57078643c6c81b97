/*
 * Start turns each pair of channel and scene event into one subscription and keeps its token;
 * OnDestroy goes through the kept tokens to undo them. The registrations at the end expose the
 * lists as fields.
 */
#include "game/foundation/EventSubscriber.h"

#include "engine/core/TypeRegistration.h"

namespace Foundation {

void EventSubscriber::Start() {
    for (size_t c = 0; c < events.size(); ++c) {
        Events::EventChannel* channel = events[c].eventChannel.Get();
        // An entry without a channel is skipped, so its events are not wired to anything.
        if (channel == nullptr) continue;
        for (size_t e = 0; e < events[c].events.size(); ++e) {
            // By index: the lists are authored and never change size after loading.
            Engine::EventToken token = channel->OnNotify.Subscribe(this, [this, c, e] { events[c].events[e].Invoke(); });
            // Two events on one channel give two entries, each with its own token.
            subscriptions.push_back({Engine::Ref<Events::EventChannel>(channel), token});
        }
    }
}

void EventSubscriber::OnDestroy() {
    // A channel that no longer exists yields null and needs no unsubscribing.
    for (const Subscription& s : subscriptions)
        if (Events::EventChannel* channel = s.channel.Get()) channel->OnNotify.Unsubscribe(s.token);
    subscriptions.clear();
}

}  // namespace Foundation

AERO_RECORD(Foundation::EventChannelContainer, "Foundation.EventChannelContainer") {
    t.Field("eventChannel", &Foundation::EventChannelContainer::eventChannel);
    t.Field("events", &Foundation::EventChannelContainer::events);
}

AERO_TYPE(Foundation::EventSubscriber, "Foundation.EventSubscriber", Engine::Component) {
    t.Field("events", &Foundation::EventSubscriber::events);
}

/*
 * Joins two kinds of handler: authored calls in a public list and listeners added by code.
 * FieldTraits reads and copies only the authored calls, so a copied event keeps the listeners it
 * already had and takes none from its source. Invoke turns the arguments into EventArg values for
 * the authored calls, then raises the listeners with the original ones.
 */
#pragma once
// A scene-authored event: persistent calls bound by operation name, then run-time listeners.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/EventArg.h"
#include "engine/core/FieldTraitsFwd.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"

namespace Engine {

struct PersistentCall {
    Ref<Object> target;
    std::string operation;
    bool dynamic = false;  // pass the event's own arguments instead of the constant
    // Left empty when the operation takes no argument; unused when dynamic is set.
    EventArg constant;
};

namespace Detail {
// Runs one persistent call; a missing target is skipped, an exception is logged.
void InvokePersistentCall(const PersistentCall& call, const std::vector<EventArg>& eventArgs);
void ReadPersistentCalls(std::vector<PersistentCall>& out, const JsonValue& value, LoadContext& ctx);
}  // namespace Detail

template <typename... Args>
class SceneEvent {
public:
    template <typename T, typename R, typename... P>
    EventToken AddListener(T* target, R (T::*member)(P...)) { return listeners.Subscribe(target, member); }
    template <typename F>
    EventToken AddListener(const Object* owner, F&& callable) { return listeners.Subscribe(owner, std::forward<F>(callable)); }
    template <typename F>
    EventToken AddListener(F&& callable) { return listeners.Subscribe(std::forward<F>(callable)); }
    template <typename T, typename R, typename... P>
    void RemoveListener(T* target, R (T::*member)(P...)) { listeners.Unsubscribe(target, member); }
    void RemoveListener(EventToken token) { listeners.Unsubscribe(token); }
    // Touches only run-time listeners; the authored calls stay.
    void RemoveAllListeners() { listeners.Clear(); }

    void Invoke(Args... args) {
        if (!persistent.empty()) {
            // An operation may change the authored list while it runs, so the loop walks a copy. A
            // call added meanwhile first runs at the next Invoke, and one removed still runs this
            // time.
            auto snapshot = persistent;
            std::vector<EventArg> eventArgs{ToEventArg(args)...};
            for (auto& call : snapshot) Detail::InvokePersistentCall(call, eventArgs);
        }
        listeners.Raise(args...);
    }

    size_t PersistentCount() const { return persistent.size(); }
    size_t ListenerCount() const { return listeners.ListenerCount(); }
    std::vector<PersistentCall> persistent;

private:
    Event<Args...> listeners;
};

template <typename... Args>
struct FieldTraits<SceneEvent<Args...>> {
    static void Read(SceneEvent<Args...>& out, const JsonValue& value, LoadContext& ctx) {
        Detail::ReadPersistentCalls(out.persistent, value, ctx);
    }
    // After the list is copied, each target that still exists goes through the context's Remap,
    // which picks the object the copy should point to. A target that is already gone is left as it
    // was.
    static void Copy(SceneEvent<Args...>& dst, const SceneEvent<Args...>& src, const CopyContext& ctx) {
        dst.persistent = src.persistent;
        for (auto& call : dst.persistent)
            if (Object* target = call.target.Get()) call.target.Reset(ctx.Remap(target));
    }
};

}  // namespace Engine

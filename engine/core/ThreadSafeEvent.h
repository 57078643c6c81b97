#pragma once
// A multicast callback list that any thread may subscribe to or leave; raised on the game thread.
// Listeners are kept in a list that is replaced whole under a short lock, so a raise calls a snapshot and a
// subscription made during a raise counts from the next one, never lost. A listener owned by an engine object
// is skipped and dropped once that object is destroyed.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Engine {

template <typename... Args>
class ThreadSafeEvent {
public:
    ThreadSafeEvent() = default;
    ThreadSafeEvent(const ThreadSafeEvent&) = delete;
    ThreadSafeEvent& operator=(const ThreadSafeEvent&) = delete;

    // A callable owned by an object (null for a listener that lives until it is removed); the handle removes it.
    template <typename F>
    EventToken Subscribe(const Object* owner, F&& callable) {
        auto entry = std::make_shared<Entry>();
        entry->token = Detail::NextEventToken();
        entry->owned = owner != nullptr;
        if (owner != nullptr) entry->life = owner->Life();
        entry->fn = std::function<void(Args...)>(std::forward<F>(callable));
        EventToken token = entry->token;
        Replace([&](List& list) { list.push_back(std::move(entry)); });
        return token;
    }
    template <typename F>
    EventToken Subscribe(F&& callable) {
        return Subscribe(static_cast<const Object*>(nullptr), std::forward<F>(callable));
    }
    // A member of an engine object, owned by it.
    template <typename T, typename R, typename... P>
    EventToken Subscribe(T* target, R (T::*member)(P...)) {
        return Subscribe(static_cast<const Object*>(target), [target, member](Args... args) { (target->*member)(args...); });
    }
    // An unknown or already removed handle is ignored.
    void Unsubscribe(EventToken token) {
        Replace([&](List& list) { std::erase_if(list, [&](const auto& e) { return e->token == token; }); });
    }

    size_t ListenerCount() const {
        auto list = Snapshot();
        size_t n = 0;
        for (const auto& e : *list) n += e->Live() ? 1 : 0;
        return n;
    }
    bool HasListeners() const { return ListenerCount() > 0; }
    void Clear() {
        std::lock_guard lock(mutex);
        listeners = std::make_shared<const List>();
    }

    // Game thread. Calls the listeners as they were at the start; a throw ends this raise and is logged.
    void Raise(Args... args) {
        auto list = Snapshot();
        if (list->empty()) return;
        if (Detail::RaiseEntries(*list, args...))
            Replace([](List& l) { std::erase_if(l, [](const auto& e) { return !e->Live(); }); });
    }

private:
    struct Entry {
        EventToken token = 0;
        bool owned = false;
        std::shared_ptr<ObjectLife> life;
        std::function<void(Args...)> fn;
        bool Live() const { return !owned || (life && life->alive); }
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    std::shared_ptr<const List> Snapshot() const {
        std::lock_guard lock(mutex);
        return listeners;
    }
    template <typename Change>
    void Replace(Change&& change) {
        std::lock_guard lock(mutex);
        auto next = std::make_shared<List>(*listeners);
        change(*next);
        listeners = std::move(next);
    }

    mutable std::mutex mutex;
    std::shared_ptr<const List> listeners = std::make_shared<const List>();
};

}  // namespace Engine

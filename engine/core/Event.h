#pragma once
// Multicast callback list: raised on a snapshot, dead listeners skipped and pruned.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Engine {

using EventToken = uint64_t;

namespace Detail {
EventToken NextEventToken();
void LogRaiseException(const char* what);

// Identity of a (target, member) pair, compared byte-wise.
struct MemberKey {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    bool valid = false;
    bool operator==(const MemberKey& o) const { return valid && o.valid && target == o.target && bytes == o.bytes; }
};
template <typename M>
MemberKey MakeMemberKey(const void* target, M member) {
    static_assert(sizeof(M) <= 2 * sizeof(void*));
    MemberKey key;
    key.target = target;
    std::memcpy(key.bytes.data(), &member, sizeof(M));
    key.valid = true;
    return key;
}

// Calls the live entries of a snapshot in order; a throw ends the raise and is logged. True when a dead
// entry was skipped, so the list wants pruning.
template <typename List, typename... Args>
bool RaiseEntries(const List& entries, Args&... args) {
    bool sawDead = false;
    try {
        for (const auto& entry : entries) {
            if (!entry->Live()) {
                sawDead = true;
                continue;
            }
            entry->fn(args...);
        }
    } catch (const std::exception& e) {
        LogRaiseException(e.what());
    } catch (...) {
        LogRaiseException("unknown exception");
    }
    return sawDead;
}
}  // namespace Detail

template <typename... Args>
class Event {
public:
    // A member of an engine object; skipped once the object is gone.
    template <typename T, typename R, typename... P>
    EventToken Subscribe(T* target, R (T::*member)(P...)) {
        auto entry = MakeEntry(LifeOf(target));
        entry->key = Detail::MakeMemberKey(static_cast<const void*>(target), member);
        entry->fn = [target, member](Args... args) { (target->*member)(args...); };
        return Push(std::move(entry));
    }
    // A callable owned by an object (may be null for a static listener).
    template <typename F>
    EventToken Subscribe(const Object* owner, F&& callable) {
        auto entry = MakeEntry(owner != nullptr ? owner->Life() : nullptr);
        entry->fn = std::function<void(Args...)>(std::forward<F>(callable));
        return Push(std::move(entry));
    }
    template <typename F>
    EventToken Subscribe(F&& callable) {
        return Subscribe(static_cast<const Object*>(nullptr), std::forward<F>(callable));
    }
    // Removes the last matching subscription; an unknown one is ignored.
    template <typename T, typename R, typename... P>
    void Unsubscribe(T* target, R (T::*member)(P...)) {
        auto key = Detail::MakeMemberKey(static_cast<const void*>(target), member);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if ((*it)->key == key) {
                entries.erase(std::next(it).base());
                return;
            }
    }
    void Unsubscribe(EventToken token) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if ((*it)->token == token) {
                entries.erase(it);
                return;
            }
    }
    // Removes every subscription owned by this object.
    void UnsubscribeAll(const Object* owner) {
        if (owner == nullptr) return;
        auto life = owner->Life().get();
        std::erase_if(entries, [&](const std::shared_ptr<Entry>& e) { return e->life.get() == life; });
    }

    bool HasListeners() const {
        return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e->Live(); });
    }
    size_t ListenerCount() const {
        return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e->Live(); }));
    }
    void Clear() { entries.clear(); }

    // Calls the listeners in subscription order as they were at the start (one removed meanwhile is still
    // called this time); a throw ends this raise.
    void Raise(Args... args) {
        if (entries.empty()) return;
        auto snapshot = entries;
        if (Detail::RaiseEntries(snapshot, args...)) Prune();
    }
    void operator()(Args... args) { Raise(args...); }

private:
    struct Entry {
        EventToken token = 0;
        bool owned = false;
        std::shared_ptr<ObjectLife> life;
        Detail::MemberKey key;
        std::function<void(Args...)> fn;
        bool Live() const { return !owned || (life && life->alive); }
    };

    template <typename T>
    static std::shared_ptr<ObjectLife> LifeOf(T* target) {
        if (target == nullptr) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(target)->Life();
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (auto* obj = dynamic_cast<const Object*>(target)) return obj->Life();
            return nullptr;
        } else {
            return nullptr;
        }
    }
    std::shared_ptr<Entry> MakeEntry(std::shared_ptr<ObjectLife> life) {
        auto entry = std::make_shared<Entry>();
        entry->token = Detail::NextEventToken();
        entry->owned = static_cast<bool>(life);
        entry->life = std::move(life);
        return entry;
    }
    EventToken Push(std::shared_ptr<Entry> entry) {
        EventToken token = entry->token;
        entries.push_back(std::move(entry));
        return token;
    }
    void Prune() {
        std::erase_if(entries, [](const std::shared_ptr<Entry>& e) { return !e->Live(); });
    }

    std::vector<std::shared_ptr<Entry>> entries;
};

}  // namespace Engine

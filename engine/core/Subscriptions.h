#pragma once
// Listeners one owner keeps on the events of one source, removed together; skipped once the source is gone.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Engine {

class Subscriptions {
public:
    // Subscribes `callable`, owned by `owner`, to `event` of `source`.
    template <typename E, typename F>
    void Add(const Object* source, const Object* owner, E& event, F&& callable) {
        EventToken token = event.Subscribe(owner, std::forward<F>(callable));
        std::shared_ptr<ObjectLife> life = source != nullptr ? source->Life() : nullptr;
        undo.push_back([life, &event, token] {
            if (life && life->alive) event.Unsubscribe(token);
        });
    }
    void Clear() {
        for (auto& u : undo) u();
        undo.clear();
    }
    bool Empty() const { return undo.empty(); }

private:
    std::vector<std::function<void()>> undo;
};

}  // namespace Engine

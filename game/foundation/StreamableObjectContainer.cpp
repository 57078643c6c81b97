#include "game/foundation/StreamableObjectContainer.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"

namespace Foundation {

void StreamableObjectContainer::AddObject(Engine::GameObject* obj) {
    if (obj == nullptr || Contains(obj)) return;
    registered.emplace_back(obj);
}

bool StreamableObjectContainer::Contains(const Engine::GameObject* obj) const {
    return std::any_of(registered.begin(), registered.end(), [&](const auto& r) { return r.Get() == obj; });
}

}  // namespace Foundation

AERO_TYPE(Foundation::StreamableObjectContainer, "Foundation.StreamableObjectContainer", Engine::Component) {}

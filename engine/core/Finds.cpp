/*
 * Forwards instantiation and scene-survival calls to the Runtime, and maps a component of an
 * original tree to its counterpart in a copy. The component overloads of Instantiate copy the
 * whole object first, then call MatchingComponent. That lookup goes by position alone, so the copy
 * must keep the original's child and component order.
 */
#include "engine/core/Finds.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Engine {

GameObject* Instantiate(const GameObject* original, Transform* parent, bool keepWorld) {
    return Runtime::Get().Instantiate(original, parent, keepWorld);
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    return Runtime::Get().Instantiate(original, position, rotation, parent);
}

void DontDestroyOnLoad(GameObject* object) { Runtime::Get().DontDestroyOnLoad(object); }

namespace Detail {
Component* MatchingComponent(const Component* original, GameObject* originalRoot, GameObject* copyRoot) {
    // Walk the path of sibling indices from the original root down to the component's object.
    std::vector<int> path;
    for (Transform* t = original->transform(); t != nullptr && t != originalRoot->transform(); t = t->parent())
        path.push_back(t->GetSiblingIndex());
    Transform* at = copyRoot->transform();
    // Indices were gathered upwards, so they are replayed in reverse: path {2, 0} takes child 0 of
    // the root, then that child's child 2.
    for (auto it = path.rbegin(); it != path.rend() && at != nullptr; ++it) at = at->GetChild(*it);
    if (at == nullptr) return nullptr;
    auto& from = original->gameObject()->AllComponents();
    auto index = std::find_if(from.begin(), from.end(), [&](const std::unique_ptr<Component>& c) { return c.get() == original; }) - from.begin();
    auto& to = at->gameObject()->AllComponents();
    return index < static_cast<long>(to.size()) ? to[static_cast<size_t>(index)].get() : nullptr;
}
}  // namespace Detail

}  // namespace Engine

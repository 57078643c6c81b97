#pragma once
// Finding components by type across loaded scenes, and instantiating trees, for game code.
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine {

// First live component of type T (classes and interfaces) on active objects, deterministic order.
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) return nullptr;
    T* found = nullptr;
    rt->ForEachObject(includeInactive, [&](GameObject* go) {
        found = go->GetComponent<T>();
        return found == nullptr;
    });
    return found;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    Runtime* rt = Runtime::Current();
    if (rt == nullptr) return found;
    rt->ForEachObject(includeInactive, [&](GameObject* go) {
        for (T* t : go->GetComponents<T>()) found.push_back(t);
        return true;
    });
    return found;
}

GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool keepWorld = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Instantiates the component's object and returns the copy's matching component.
template <typename T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr);
template <typename T>
T* Instantiate(const T* original, Transform* parent = nullptr, bool keepWorld = false);

namespace Detail {
// Index of a component among its object's components, and the object's path below the tree's root.
Component* MatchingComponent(const Component* original, GameObject* originalRoot, GameObject* copyRoot);
}

template <typename T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (original == nullptr) return nullptr;
    const Component* c = original;
    GameObject* root = c->gameObject();
    GameObject* copy = Instantiate(root, position, rotation, parent);
    return copy ? dynamic_cast<T*>(Detail::MatchingComponent(c, root, copy)) : nullptr;
}
template <typename T>
T* Instantiate(const T* original, Transform* parent, bool keepWorld) {
    if (original == nullptr) return nullptr;
    const Component* c = original;
    GameObject* root = c->gameObject();
    GameObject* copy = Instantiate(root, parent, keepWorld);
    return copy ? dynamic_cast<T*>(Detail::MatchingComponent(c, root, copy)) : nullptr;
}

void DontDestroyOnLoad(GameObject* object);

}  // namespace Engine

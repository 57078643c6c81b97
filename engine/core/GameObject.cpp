/*
 * Implements the non-template half of a scene object: its flags, component ownership and hierarchy
 * queries. Changes are stored first and then reported to the current Runtime, if there is one.
 * Parent and child links are held by the transform, so hierarchy queries go through it. Finds are
 * answered by the Runtime and come back empty without one.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace Engine {

GameObject::GameObject(const std::string& objectName) { name = objectName; }

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& objectName) { return Runtime::Get().CreateGameObject(objectName); }

bool GameObject::CompareTag(const std::string& tag) const {
    Runtime* rt = Runtime::Current();
    // SetTag stores any text unchecked, so an object can carry an undefined tag and still fail to
    // match it here.
    if (rt != nullptr && !rt->project().IsTagDefined(tag)) return false;
    return tagName == tag;
}

void GameObject::SetLayer(int layer) {
    // 31 is accepted; 32 is logged and leaves the old layer in place.
    if (layer < 0 || layer > 31) {
        Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]", this);
        return;
    }
    layerIndex = layer;
}

bool GameObject::activeInHierarchy() const {
    // Outside a live scene an object counts as inactive whatever its flags say.
    if (ownerScene == nullptr || !ownerScene->IsLive()) return false;
    for (const GameObject* g = this; g != nullptr; g = g->ParentObject())
        if (!g->activeFlag) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeFlag == active || !IsAlive()) return;
    // Read before the flag changes, because the old effective state cannot be derived afterwards.
    // Under an inactive parent it is false both before and after.
    bool was = activeInHierarchy();
    activeFlag = active;
    if (Runtime* rt = Runtime::Current()) rt->OnActiveChanged(this, was);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Owner and list entry are set before the Runtime is told, so its handler can already reach
    // the object from the component and find the component on the object.
    raw->owner = this;
    components.push_back(std::move(component));
    if (Runtime* rt = Runtime::Current()) rt->OnComponentAttached(raw);
    return raw;
}

size_t GameObject::ChildCount() const { return transformComponent->Children().size(); }

// Unchecked: index must be below ChildCount().
GameObject* GameObject::ChildObject(size_t index) const { return transformComponent->Children()[index]->gameObject(); }

GameObject* GameObject::ParentObject() const {
    Transform* p = transformComponent != nullptr ? transformComponent->parent() : nullptr;
    return p != nullptr ? p->gameObject() : nullptr;
}

GameObject* GameObject::Find(const std::string& objectName) {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->FindObjectByName(objectName) : nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->FindObjectWithTag(tag) : nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->FindObjectsWithTag(tag) : std::vector<GameObject*>{};
}

void GameObject::RemoveDeadComponents() {
    // Erasing frees the components, so raw pointers to them end here. The rest keep their relative
    // order.
    std::erase_if(components, [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); });
}

}  // namespace Engine

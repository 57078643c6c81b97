/*
 * Defines the object that owns components and answers typed lookups on itself, its descendants and
 * its ancestors. Each lookup ends in GetComponent or GetComponents, which test the owned
 * components with dynamic_cast in add order. Downward searches run through VisitSubtree, upward
 * ones follow ParentObject. The component-side lookups at the end simply forward to the owning
 * object, so they work only once AttachComponent has set the owner.
 */
#pragma once
// A scene object: name, tag, layer, active flag, a transform and components in add order.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Component;
class Transform;
class Scene;

class GameObject : public Object {
public:
    explicit GameObject(const std::string& name = "New Game Object");
    ~GameObject() override;

    // Creates an object in the active scene, with creation steps run at once for its components.
    static GameObject* Create(const std::string& name = "New Game Object");

    Transform* transform() const { return transformComponent; }
    Scene* scene() const { return ownerScene; }

    const std::string& tag() const { return tagName; }
    void SetTag(const std::string& tag) { tagName = tag; }
    // An undefined tag matches nothing and is never an error.
    bool CompareTag(const std::string& tag) const;
    int layer() const { return layerIndex; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    // Sets the flag without lifecycle steps (for objects being built, before they join a live scene).
    void SetActiveSilently(bool active) { activeFlag = active; }

    // The Runtime is notified inside AttachComponent, before the caller gets the pointer. Values
    // needed during that notification must therefore go in as constructor arguments. The
    // component's constructor runs before it has an owner, so it cannot look up sibling
    // components.
    template <typename T, typename... Args> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        AttachComponent(std::move(component));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);

    // T may be a base class or an interface, as dynamic_cast decides the match. With several
    // matches the earliest added wins. Components that are no longer alive but not yet removed are
    // skipped.
    template <typename T> T* GetComponent() const {
        for (auto& c : components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : components)
            if (c->IsAlive())
                if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
        return found;
    }
    // Depth-first pre-order, self included.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject* go) {
            // Returning false on the first hit ends the whole walk, not just this branch.
            if (found == nullptr) found = go->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitSubtree(includeInactive, [&](const GameObject* go) {
            for (T* t : go->GetComponents<T>()) found.push_back(t);
            return true;
        });
        return found;
    }
    // Self, then ancestors.
    template <typename T> T* GetComponentInParent() const;

    // Includes dead components that RemoveDeadComponents has not yet erased, unlike the typed
    // lookups. Only the list is const; the components themselves can be modified through it.
    const std::vector<std::unique_ptr<Component>>& AllComponents() const { return components; }

    // Finds over active objects of the loaded scenes and the survivor scene.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Visits this object and its descendants in pre-order; the visitor returns false to stop.
    template <typename F> bool VisitSubtree(bool includeInactive, F&& visit) const;
    size_t ChildCount() const;
    GameObject* ChildObject(size_t index) const;
    GameObject* ParentObject() const;

private:
    friend class Transform;
    friend class Scene;
    friend class ObjectLifecycle;
    friend class Component;
    friend class ContentLoader;
    void RemoveDeadComponents();

    // Objects start with this tag; GetComponent and the visits ignore tags entirely.
    std::string tagName = "Untagged";
    int layerIndex = 0;
    bool activeFlag = true;
    // Neither this pointer nor ownerScene is assigned by this class, so a friend has to fill them
    // in. ChildCount and ChildObject need the transform, while ParentObject treats a missing one
    // as having no parent.
    Transform* transformComponent = nullptr;
    Scene* ownerScene = nullptr;
    // Sole owner of the components. Growth moves only the smart pointers, so raw component
    // pointers stay valid until the entry is erased. Order matters: the first match wins in
    // GetComponent, and MatchingComponent pairs originals with copies by index.
    std::vector<std::unique_ptr<Component>> components;
    bool pendingDestroy = false;
};

}  // namespace Engine

namespace Engine {

template <typename F> bool GameObject::VisitSubtree(bool includeInactive, F&& visit) const {
    if (!IsAlive()) return true;
    // An inactive object hides its whole subtree, but true is returned so that its siblings are
    // still visited. Outside a live scene nothing counts as active, so a search there needs
    // includeInactive.
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!visit(this)) return false;
    // The count is read once, so the visitor must not remove children of an object being walked. A
    // false from any depth passes up through every level and stops the visit.
    for (size_t i = 0, n = ChildCount(); i < n; ++i)
        if (!ChildObject(i)->VisitSubtree(includeInactive, visit)) return false;
    return true;
}

// Activity is not checked, so components on inactive ancestors are found too.
template <typename T> T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go != nullptr; go = go->ParentObject())
        if (T* found = go->GetComponent<T>()) return found;
    return nullptr;
}

}  // namespace Engine

namespace Engine {
// These bodies need the complete GameObject type, which is why they follow its definition.
template <typename T> T* Component::GetComponent() const { return owner->GetComponent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return owner->GetComponents<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner->GetComponentsInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return owner->GetComponentInParent<T>(); }
}  // namespace Engine

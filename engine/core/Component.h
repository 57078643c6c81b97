#pragma once
// A component on a scene object, with the lifecycle hooks the runtime calls when they are overridden.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Collider;
class Collision;
class ControllerHit;

// Bits of the hooks; a hook whose default body ran once is never called again.
enum HookBit : uint32_t {
    HookUpdate = 1u << 0,
    HookLateUpdate = 1u << 1,
    HookFixedUpdate = 1u << 2,
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    std::string GetName() const override;
    void SetName(const std::string& value) override;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;
    bool CompareTag(const std::string& tag) const;

    // Routines: start runs synchronously to the first wait.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();
    // Delayed member calls in scaled seconds, by name.
    void Invoke(const std::string& name, float seconds, std::function<void()> call);
    void InvokeRepeating(const std::string& name, float seconds, float period, std::function<void()> call);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { unusedHooks |= HookUpdate; }
    virtual void LateUpdate() { unusedHooks |= HookLateUpdate; }
    virtual void FixedUpdate() { unusedHooks |= HookFixedUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts.
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnControllerColliderHit(const ControllerHit&) {}
    virtual void OnParticleCollision(GameObject*) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    // Application.
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationQuit() {}

    // Runtime bookkeeping.
    bool HasAwoken() const { return awoken; }
    bool HasStarted() const { return started; }
    uint64_t CreationSequence() const { return sequence; }
    int ExecutionOrder() const { return executionOrder; }
    bool HookUnused(HookBit bit) const { return (unusedHooks & bit) != 0; }
    // Engine components (transform, bodies, cameras) are not scheduled for per-frame steps.
    virtual bool IsBehaviour() const { return true; }

private:
    friend class GameObject;
    friend class ObjectLifecycle;
    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enableNotified = false;  // OnEnable ran and no OnDisable since
    bool destroyed = false;       // destroy step ran
    bool pendingDestroy = false;
    uint32_t unusedHooks = 0;
    uint64_t sequence = 0;
    int executionOrder = 0;
};

}  // namespace Engine

// Template members need the complete scene object.
#include "engine/core/GameObject.h"

#pragma once
// Scene objects from creation to destruction: creation steps as objects become active, the per-frame
// behaviour passes, and destruction deferred to the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class GameObject;
class Object;
class Runtime;
class Scene;
class Transform;
struct Quaternion;
struct Vector3;

class ObjectLifecycle {
public:
    explicit ObjectLifecycle(Runtime& runtime);
    ~ObjectLifecycle();
    ObjectLifecycle(const ObjectLifecycle&) = delete;
    ObjectLifecycle& operator=(const ObjectLifecycle&) = delete;

    // Objects.
    GameObject* CreateGameObject(const std::string& name, Scene* scene);
    GameObject* Instantiate(const GameObject* original, Transform* parent, bool keepWorld);
    GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent);
    GameObject* CopyTree(const GameObject* original, Scene& into);
    void Destroy(Object* object);
    void Destroy(Object* object, float seconds);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit) const;
    GameObject* FindObjectByName(const std::string& name) const;
    GameObject* FindObjectWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindObjectsWithTag(const std::string& tag) const;

    // Lifecycle, for GameObject and Component.
    void OnComponentAttached(Component* component);
    void OnActiveChanged(GameObject* object, bool wasActive);
    void OnEnabledChanged(Component* component);
    void MoveToScene(GameObject* root, Scene* scene);
    void ActivateTree(GameObject* object);

    // Frame passes.
    void RunStartPass();
    void RunBehaviours(HookBit bit);
    void RunTimedDestroys();
    // Runs the destroy steps requested this frame (those they request in turn too, a few rounds deep).
    void DestroyPending();
    // Frees what was destroyed; pointers to it stay readable until then.
    void FreeDestroyed();

    // Scene unloads and shutdown.
    void DestroyObjectNow(GameObject* object);
    void Bury(std::unique_ptr<Object> object);
    // Behaviours in step order; null once gone.
    const std::vector<Component*>& Behaviours() const { return behaviours; }
    void Clear();

private:
    struct TimedDestroy {
        Ref<Object> target;
        double due = 0;
    };

    void DeactivateTree(GameObject* object);
    void ActivateComponent(Component* component);
    void DeactivateComponent(Component* component);
    void DestroyComponentNow(Component* component);
    void InsertBehaviour(Component* component);
    void ScheduleStart(Component* component);

    Runtime& runtime;
    std::vector<Component*> behaviours;  // sorted by (execution order, sequence); null once gone
    bool behavioursDirty = false;
    std::vector<Component*> startQueue;
    std::vector<Ref<Object>> pendingDestroys;
    std::vector<TimedDestroy> timedDestroys;
    std::vector<std::unique_ptr<Object>> graveyard;  // destroyed, freed after the destroy step
};

}  // namespace Engine

/*
 * Drives scene objects and components from creation through Awake, OnEnable, Start and the frame
 * hooks to OnDisable and OnDestroy. Activation puts a component into the sorted behaviours list
 * and the start queue, which the frame passes read. Destroy only queues; DestroyPending does the
 * work and purges dead pointers from both lists. Destroyed scene objects and components move to
 * the graveyard, so raw pointers held by running passes stay readable until FreeDestroyed. Hooks
 * can re-enter almost any method here, so flags are set before a hook runs and state is checked
 * again after it.
 */
#include "engine/core/ObjectLifecycle.h"

#include <algorithm>

#include "engine/core/CopySuffix.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneOperations.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {
namespace {
// Lower execution order runs first and ties go to the lower sequence: (-5, seq 9) comes before (0,
// seq 2), which comes before (0, seq 3).
bool ByOrder(const Component* a, const Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
    return a->CreationSequence() < b->CreationSequence();
}
}  // namespace

ObjectLifecycle::ObjectLifecycle(Runtime& owner) : runtime(owner) {}

ObjectLifecycle::~ObjectLifecycle() = default;

// ---- frame passes ----

void ObjectLifecycle::RunStartPass() {
    if (startQueue.empty()) return;
    std::vector<Component*> batch;
    // Taken out whole, so a Start that activates other components fills a fresh queue for the next
    // pass instead of changing the one being walked.
    batch.swap(startQueue);
    std::stable_sort(batch.begin(), batch.end(), ByOrder);
    for (Component* c : batch) {
        if (!c->IsAlive() || c->started) continue;
        if (!c->isActiveAndEnabled()) continue;  // scheduled again when enabled
        // Set before the call, so disabling and enabling inside Start does not queue it again.
        c->started = true;
        runtime.Guard(c, "Start", [&] { c->Start(); });
    }
}

void ObjectLifecycle::RunBehaviours(HookBit bit) {
    if (behaviours.empty()) return;
    const size_t count = behaviours.size();
    // Components added during the pass are not called until their first frame has run anyway.
    std::vector<Component*> snapshot(behaviours.begin(), behaviours.begin() + static_cast<long>(count));
    for (Component* c : snapshot) {
        // Checked at each turn, because an earlier hook in the same pass may have destroyed or
        // disabled this component. The started test keeps frame hooks from running before Start.
        if (c == nullptr || !c->IsAlive() || !c->started || c->HookUnused(bit)) continue;
        if (!c->isActiveAndEnabled()) continue;
        switch (bit) {
            case HookUpdate: runtime.Guard(c, "Update", [&] { c->Update(); }); break;
            case HookLateUpdate: runtime.Guard(c, "LateUpdate", [&] { c->LateUpdate(); }); break;
            case HookFixedUpdate: runtime.Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); }); break;
        }
    }
}

// ---- lifecycle ----

void ObjectLifecycle::InsertBehaviour(Component* c) {
    // Keeps behaviours sorted by ByOrder. With orders -10, 0, 0, 5 already listed, a newer
    // component of order 0 lands after the second 0. The sequence must be final before this call,
    // since the list is not sorted again.
    if (!c->IsBehaviour()) return;
    auto at = std::upper_bound(behaviours.begin(), behaviours.end(), c, [](const Component* a, const Component* b) {
        if (b == nullptr) return true;
        return ByOrder(a, b);
    });
    behaviours.insert(at, c);
}

void ObjectLifecycle::ScheduleStart(Component* c) {
    if (!c->IsBehaviour() || c->started) return;
    // The search keeps a component queued once, even if it is disabled and enabled again before
    // the next start pass.
    if (std::find(startQueue.begin(), startQueue.end(), c) == startQueue.end()) startQueue.push_back(c);
}

// Sequence and execution order are set before activation because sorting depends on them. On an
// inactive object the component stays asleep until ActivateTree reaches it.
void ObjectLifecycle::OnComponentAttached(Component* c) {
    c->sequence = static_cast<uint64_t>(runtime.NextSequence());
    c->executionOrder = runtime.project().ExecutionOrderOf(c->TypeName());
    GameObject* go = c->gameObject();
    if (go->activeInHierarchy()) ActivateComponent(c);
}

// Awake runs once in a component's life, even when it is disabled; OnEnable runs on each change to
// enabled on an active object. enableNotified records that OnEnable was sent, so that OnDisable
// pairs with it.
void ObjectLifecycle::ActivateComponent(Component* c) {
    if (!c->IsAlive() || c->destroyed) return;
    if (!c->awoken) {
        c->awoken = true;
        // Steps tie-break on the order creation ran (pre-order in a batch), not on the order of adding.
        c->sequence = static_cast<uint64_t>(runtime.NextSequence());
        InsertBehaviour(c);
        runtime.Guard(c, "Awake", [&] { c->Awake(); });
        // Awake may have destroyed its own component.
        if (!c->IsAlive() || c->destroyed) return;
    }
    // Read after Awake, which may have disabled the component or deactivated its object. If a
    // nested activation already sent OnEnable, enableNotified stops a second one.
    if (c->isEnabled && !c->enableNotified && c->gameObject()->activeInHierarchy()) {
        c->enableNotified = true;
        runtime.Guard(c, "OnEnable", [&] { c->OnEnable(); });
        if (c->IsAlive() && !c->started) ScheduleStart(c);
    }
}

// A component that never got OnEnable gets no OnDisable. It stays in behaviours while disabled;
// the passes skip it, so enabling it again needs no new insertion.
void ObjectLifecycle::DeactivateComponent(Component* c) {
    if (!c->IsAlive()) return;
    if (c->enableNotified) {
        c->enableNotified = false;
        runtime.Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

void ObjectLifecycle::OnEnabledChanged(Component* c) {
    GameObject* go = c->gameObject();
    // On an inactive object the flag alone changes; ActivateTree reads it when the object becomes
    // active.
    if (go == nullptr || !go->activeInHierarchy()) return;
    if (c->isEnabled) ActivateComponent(c);
    else DeactivateComponent(c);
}

void ObjectLifecycle::ActivateTree(GameObject* root) {
    if (!root->IsAlive() || !root->activeInHierarchy()) return;
    // The subtree as it stands before any hook runs: an Awake that moves a child not yet woken to a part of the
    // world already walked must not leave it asleep.
    std::vector<Ref<GameObject>> objects;
    root->VisitSubtree(false, [&](const GameObject* g) {
        objects.emplace_back(const_cast<GameObject*>(g));
        return true;
    });
    // Weak references, because a hook may destroy objects further along the list; activity is
    // tested again for the same reason.
    for (const Ref<GameObject>& ref : objects) {
        GameObject* go = ref.Get();
        if (go == nullptr || !go->activeInHierarchy()) continue;
        // A copy, since a hook may attach or remove components and so change the vector being
        // walked.
        std::vector<Component*> comps;
        for (auto& c : go->components) comps.push_back(c.get());
        for (Component* c : comps) {
            ActivateComponent(c);
            // A hook has destroyed or deactivated this object, so its remaining components must
            // not wake now.
            if (!go->IsAlive() || !go->activeInHierarchy()) break;
        }
    }
}

// Goes from parent to children. Routines stop even for components that were already disabled, as
// DeactivateComponent sends those no hook.
void ObjectLifecycle::DeactivateTree(GameObject* go) {
    if (!go->IsAlive()) return;
    std::vector<Component*> comps;
    for (auto& c : go->components) comps.push_back(c.get());
    for (Component* c : comps) {
        DeactivateComponent(c);
        runtime.StopRoutinesOf(c);
    }
    // Children switched off themselves are skipped: they were inactive before this change, so
    // their whole branch has nothing to turn off.
    std::vector<Transform*> kids = go->transform()->Children();
    for (Transform* t : kids)
        if (t->IsAlive() && t->gameObject()->activeSelf()) DeactivateTree(t->gameObject());
}

// wasActive is the state in the hierarchy before the change. Switching an object on under an
// inactive parent gives false both times, so no hook runs.
void ObjectLifecycle::OnActiveChanged(GameObject* go, bool wasActive) {
    bool now = go->activeInHierarchy();
    if (now == wasActive) return;
    if (now) ActivateTree(go);
    else DeactivateTree(go);
}

// ---- objects ----

GameObject* ObjectLifecycle::CreateGameObject(const std::string& name, Scene* scene) {
    // Without a scene the active one is used, then the survivor scene. The scene owns the object
    // through objects, while roots holds a plain pointer.
    if (scene == nullptr) scene = runtime.activeScene() != nullptr ? runtime.activeScene() : runtime.survivorScene();
    auto owned = std::make_unique<GameObject>(name);
    GameObject* go = owned.get();
    go->ownerScene = scene;
    scene->objects.push_back(std::move(owned));
    scene->roots.push_back(go);
    auto transform = std::make_unique<Transform>();
    transform->owner = go;
    go->transformComponent = transform.get();
    go->components.push_back(std::move(transform));
    go->transformComponent->sequence = static_cast<uint64_t>(runtime.NextSequence());
    // Marked as awoken from the start, so ActivateComponent neither calls Awake on the transform
    // nor enters it in behaviours.
    go->transformComponent->awoken = true;
    return go;
}

void ObjectLifecycle::MoveToScene(GameObject* root, Scene* target) {
    Scene* from = root->ownerScene;
    if (from == target || target == nullptr) return;
    // Collected first, inactive objects included, because each object of the subtree is owned by a
    // scene separately and must be handed over one by one.
    std::vector<GameObject*> subtree;
    root->VisitSubtree(true, [&](const GameObject* g) {
        subtree.push_back(const_cast<GameObject*>(g));
        return true;
    });
    for (GameObject* g : subtree) {
        Scene* source = g->ownerScene;
        if (source != nullptr) {
            auto it = std::find_if(source->objects.begin(), source->objects.end(),
                                   [&](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
            if (it != source->objects.end()) {
                // Only the owning pointer moves; the object keeps its address, so pointers to it
                // stay valid.
                target->objects.push_back(std::move(*it));
                source->objects.erase(it);
            }
        }
        g->ownerScene = target;
    }
    // A parented object is not in any roots list, so the lists change only for a real root.
    if (root->transform()->parent() == nullptr) {
        if (from != nullptr) std::erase(from->roots, root);
        target->roots.push_back(root);
    }
}

void ObjectLifecycle::DontDestroyOnLoad(GameObject* go) {
    if (go == nullptr || !go->IsAlive()) return;
    GameObject* root = go->transform()->root()->gameObject();
    // Sampled before the move, so OnActiveChanged runs hooks only if changing scene changed the
    // root's activity.
    bool was = root->activeInHierarchy();
    MoveToScene(root, runtime.survivorScene());
    OnActiveChanged(root, was);
}

// First half of CopyTree: creates objects and components and records each original with its copy,
// but leaves registered fields for later. Components of unregistered types are logged and left
// out, and the rest of the tree is still copied.
static GameObject* CopyObjects(ObjectLifecycle& rt, const GameObject* src, Scene& into, CopyContext& ctx,
                               std::vector<std::pair<Component*, const Component*>>& pairs) {
    GameObject* copy = rt.CreateGameObject(src->GetName(), &into);
    copy->SetTag(src->tag());
    copy->SetLayer(src->layer());
    ctx.map[src] = copy;
    Transform* st = src->transform();
    Transform* ct = copy->transform();
    ctx.map[st] = ct;
    ct->SetLocalPosition(st->localPosition());
    ct->SetLocalRotation(st->localRotation());
    ct->SetLocalScale(st->localScale());
    for (auto& c : src->AllComponents()) {
        if (!c->IsAlive() || c.get() == st) continue;
        const TypeInfo* info = TypeRegistry::Global().FindFor(*c);
        if (info == nullptr || !info->create) {
            Log::Error("Cannot copy component " + c->TypeName() + " of '" + src->GetName() + "': its type is not registered");
            continue;
        }
        std::unique_ptr<Object> made = info->create();
        auto* comp = dynamic_cast<Component*>(made.get());
        if (comp == nullptr) continue;
        // Released only after the cast succeeded; otherwise made still owns the object and frees
        // it on continue.
        made.release();
        comp->SetEnabled(c->enabled());
        copy->AttachComponent(std::unique_ptr<Component>(comp));
        ctx.map[c.get()] = comp;
        pairs.emplace_back(comp, c.get());
    }
    copy->SetActiveSilently(src->activeSelf());
    for (Transform* child : st->Children()) {
        if (!child->IsAlive()) continue;
        GameObject* cc = CopyObjects(rt, child->gameObject(), into, ctx, pairs);
        cc->transform()->SetParent(ct, false);
    }
    return copy;
}

// Fields are copied only after the whole tree exists, because a component may refer to an object
// created later; ctx by then maps every copied original. Attaching to an active object wakes the
// component, so the scene passed in must keep its objects inactive, or Awake would run before the
// fields are filled.
GameObject* ObjectLifecycle::CopyTree(const GameObject* original, Scene& into) {
    CopyContext ctx;
    std::vector<std::pair<Component*, const Component*>> pairs;
    GameObject* copy = CopyObjects(*this, original, into, ctx, pairs);
    for (auto& [dst, src] : pairs) {
        const TypeInfo* info = TypeRegistry::Global().FindFor(*src);
        if (info == nullptr) continue;
        // The field copiers take untyped pointers, so both sides are first cast to the registered
        // type.
        void* d = info->castFromObject(dst);
        void* s = info->castFromObject(const_cast<Component*>(src));
        for (auto& field : info->fields) field.copy(d, s, ctx);
    }
    return copy;
}

GameObject* ObjectLifecycle::Instantiate(const GameObject* original, Transform* parent, bool keepWorld) {
    if (original == nullptr || !original->IsAlive()) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    // The copy is built in the storage scene, then moved, parented and posed, and only then
    // activated, so Awake and OnEnable see its final place and field values.
    GameObject* copy = CopyTree(original, runtime.storageScene());
    copy->SetName(original->GetName() + std::string(CopySuffix));
    Vector3 pos = original->transform()->position();
    Quaternion rot = original->transform()->rotation();
    Scene* target = parent != nullptr ? parent->gameObject()->scene() : runtime.activeScene();
    if (target == nullptr) target = runtime.survivorScene();
    // Done before parenting, while the copy is still a root, so that MoveToScene also moves its
    // roots entry.
    MoveToScene(copy, target);
    if (parent != nullptr) copy->transform()->SetParent(parent, false);
    // Puts the original's world position and rotation back after parenting; the scale stays as
    // copied.
    if (keepWorld) {
        copy->transform()->SetPosition(pos);
        copy->transform()->SetRotation(rot);
    }
    if (copy->activeInHierarchy()) ActivateTree(copy);
    return copy;
}

GameObject* ObjectLifecycle::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent) {
    // Follows the same order as the other overload, but the pose comes from the caller and is in
    // world space even when a parent is given.
    if (original == nullptr || !original->IsAlive()) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    GameObject* copy = CopyTree(original, runtime.storageScene());
    copy->SetName(original->GetName() + std::string(CopySuffix));
    Scene* target = parent != nullptr ? parent->gameObject()->scene() : runtime.activeScene();
    if (target == nullptr) target = runtime.survivorScene();
    MoveToScene(copy, target);
    if (parent != nullptr) copy->transform()->SetParent(parent, false);
    // Placed before the creation steps run, so they see the final pose.
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
    if (copy->activeInHierarchy()) ActivateTree(copy);
    return copy;
}

void ObjectLifecycle::Destroy(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    // Tested before the component branch, since a Transform is a Component too and would be queued
    // there.
    if (dynamic_cast<Transform*>(object) != nullptr) {
        Log::Error("Destroying the transform component is not permitted; destroy the object instead.", object);
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->pendingDestroy) return;
        go->pendingDestroy = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->pendingDestroy) return;
        c->pendingDestroy = true;
    }
    // The object stays alive and keeps running until DestroyPending; pendingDestroy keeps repeated
    // calls from queuing it twice.
    pendingDestroys.emplace_back(object);
}

void ObjectLifecycle::Destroy(Object* object, float seconds) {
    if (object == nullptr || !object->IsAlive()) return;
    if (seconds <= 0) {
        Destroy(object);
        return;
    }
    // A delay of 2.5 at scaled time 10 falls due at 12.5. The target is not marked pending yet, so
    // an earlier Destroy still takes effect.
    timedDestroys.push_back({Ref<Object>(object), runtime.clock().frameScaledTime() + seconds});
}

// Runs the hooks and marks the object dead before returning. Scene objects and components still
// keep their memory in the graveyard; other objects are only marked dead.
void ObjectLifecycle::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
    else object->MarkDead();
}

void ObjectLifecycle::RunTimedDestroys() {
    if (timedDestroys.empty()) return;
    double now = runtime.clock().frameScaledTime();
    std::vector<TimedDestroy> due;
    // Entries whose target already died are dropped. The small margin absorbs rounding, so a time
    // a hair below 12.5 still counts as due.
    std::erase_if(timedDestroys, [&](TimedDestroy& t) {
        if (!t.target) return true;
        if (now + 1e-9 >= t.due) {
            due.push_back(t);
            return true;
        }
        return false;
    });
    // This only queues the objects; they die in the next DestroyPending.
    for (auto& t : due)
        if (Object* o = t.target.Get()) Destroy(o);
}

void ObjectLifecycle::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->destroyed) return;
    if (dynamic_cast<Transform*>(c) != nullptr) return;
    // Set first, so a nested destroy returns early and nothing can activate the component again.
    // It stays alive through OnDisable and OnDestroy, and DeactivateComponent would skip it once
    // dead.
    c->destroyed = true;
    DeactivateComponent(c);
    // A component that never woke gets no OnDestroy.
    if (c->awoken) runtime.Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    runtime.StopRoutinesOf(c);
    runtime.CancelInvokes(c, nullptr);
    c->MarkDead();
    behavioursDirty = true;
    GameObject* go = c->gameObject();
    auto it = std::find_if(go->components.begin(), go->components.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != go->components.end()) {
        // Kept rather than freed, because the component may be destroying itself from its own hook
        // and its code is still on the stack.
        graveyard.push_back(std::move(*it));
        go->components.erase(it);
    }
}

void ObjectLifecycle::DestroyObjectNow(GameObject* go) {
    if (!go->IsAlive()) return;
    std::vector<GameObject*> subtree;
    go->VisitSubtree(true, [&](const GameObject* g) {
        subtree.push_back(const_cast<GameObject*>(g));
        return true;
    });
    // The whole tree gets OnDisable before any component gets OnDestroy.
    if (go->activeInHierarchy()) DeactivateTree(go);
    for (GameObject* g : subtree) {
        std::vector<Component*> comps;
        for (auto& c : g->components) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!c->IsAlive() || c->destroyed) continue;
            c->destroyed = true;
            if (c->awoken) runtime.Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            runtime.StopRoutinesOf(c);
            runtime.CancelInvokes(c, nullptr);
        }
    }
    // A hook may have destroyed this same object in a nested call, which then finished the
    // removal.
    if (!go->IsAlive()) return;
    Transform* t = go->transform();
    Scene* scene = go->ownerScene;
    if (t->parent() != nullptr) t->DetachFromParent();
    else if (scene != nullptr) std::erase(scene->roots, go);
    // Marked dead only after every OnDestroy has run, so hooks in the tree can still reach one
    // another.
    for (GameObject* g : subtree) {
        for (auto& c : g->components) c->MarkDead();
        g->MarkDead();
    }
    behavioursDirty = true;
    for (GameObject* g : subtree) {
        Scene* s = g->ownerScene;
        if (s == nullptr) continue;
        auto it = std::find_if(s->objects.begin(), s->objects.end(),
                               [&](const std::unique_ptr<GameObject>& p) { return p.get() == g; });
        if (it != s->objects.end()) {
            graveyard.push_back(std::move(*it));
            s->objects.erase(it);
        }
    }
}

void ObjectLifecycle::DestroyPending() {
    // Hooks may queue more destroys, and each round takes what the last one added. If each
    // OnDestroy destroys one further object, eight go now and the ninth waits for the next call;
    // the limit stops an endless chain.
    for (int round = 0; round < 8 && !pendingDestroys.empty(); ++round) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroys);
        for (auto& ref : batch) {
            Object* o = ref.Get();
            if (o == nullptr) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyObjectNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
            else o->MarkDead();
        }
    }
    // Also needed when nothing was pending, since DestroyImmediate leaves dead pointers in these
    // lists too.
    if (behavioursDirty) {
        std::erase_if(behaviours, [](Component* c) { return c == nullptr || !c->IsAlive(); });
        std::erase_if(startQueue, [](Component* c) { return !c->IsAlive(); });
        behavioursDirty = false;
    }
}

// Must come after DestroyPending has purged behaviours and startQueue, which would otherwise keep
// pointers to freed components.
void ObjectLifecycle::FreeDestroyed() { graveyard.clear(); }

void ObjectLifecycle::ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit) const {
    auto walk = [&](Scene* scene) {
        // Copied, because visit may create, destroy or reparent roots. A false from visit ends the
        // walk over all scenes.
        std::vector<GameObject*> roots = scene->roots;
        for (GameObject* root : roots) {
            bool go = root->VisitSubtree(includeInactive, [&](const GameObject* g) {
                return visit(const_cast<GameObject*>(g));
            });
            if (!go) return false;
        }
        return true;
    };
    for (Scene* s : runtime.sceneOperations->LoadedScenes())
        if (!walk(s)) return;
    walk(runtime.survivorScene());
}

// Returns the first match in walk order, loaded scenes before survivors; inactive objects are not
// found.
GameObject* ObjectLifecycle::FindObjectByName(const std::string& name) const {
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject* g) {
        if (g->GetName() == name) found = g;
        return found == nullptr;
    });
    return found;
}

GameObject* ObjectLifecycle::FindObjectWithTag(const std::string& tag) const {
    // A tag the project does not define ends the search without walking any scene.
    if (!runtime.project().IsTagDefined(tag)) return nullptr;
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject* g) {
        if (g->tag() == tag) found = g;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> ObjectLifecycle::FindObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> found;
    if (!runtime.project().IsTagDefined(tag)) return found;
    ForEachObject(false, [&](GameObject* g) {
        if (g->tag() == tag) found.push_back(g);
        return true;
    });
    return found;
}

// Takes ownership and delays the free until the next FreeDestroyed or Clear.
void ObjectLifecycle::Bury(std::unique_ptr<Object> object) { graveyard.push_back(std::move(object)); }

void ObjectLifecycle::Clear() {
    // Runs no hooks. The lists of plain pointers are emptied before the graveyard frees what they
    // may point to.
    behaviours.clear();
    startQueue.clear();
    graveyard.clear();
}

}  // namespace Engine

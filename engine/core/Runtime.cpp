#include "engine/core/Runtime.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/io/MemorySettingsStore.h"

namespace Engine {
namespace {
Runtime* currentRuntime = nullptr;

bool ByOrder(const Component* a, const Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
    return a->CreationSequence() < b->CreationSequence();
}
}  // namespace

Runtime* Runtime::Current() { return currentRuntime; }

Runtime& Runtime::Get() {
    if (currentRuntime == nullptr) throw std::logic_error("no engine runtime is running");
    return *currentRuntime;
}

Runtime::Runtime(RuntimeOptions opts) : options(std::move(opts)), randomSource(options.seed) {
    previous = currentRuntime;
    currentRuntime = this;
    dispatchQueue.SetGameThread(std::this_thread::get_id());
    if (!options.contentRoot.empty()) folderSet.SetContentRoot(options.contentRoot);
    contentRootPath = folderSet.ContentRoot().string();
    if (!options.dataDir.empty()) {
        folderSet.SetDataFolder(options.dataDir);
    }
    settingsStore = options.settings ? std::move(options.settings) : std::make_unique<MemorySettingsStore>();
    assetDatabase = std::make_unique<AssetDatabase>(*this);
    contentLoader = std::make_unique<ContentLoader>(*this);
    survivor = std::make_unique<Scene>(-1, "DontDestroyOnLoad", "", Scene::Kind::Survivor);
    survivor->loaded = true;
    survivor->live = true;
    survivor->sceneHandle = nextSceneHandle++;
    storage = std::make_unique<Scene>(-2, "Templates", "", Scene::Kind::Storage);
    storage->sceneHandle = nextSceneHandle++;
    if (options.loadProject) LoadProject();
    timeClock.SetFixedDeltaTime(projectSettings.fixedStep);
    if (options.loadFirstScene) LoadScene(0);
}

Runtime::~Runtime() {
    Shutdown();
    graveyard.clear();
    scenes.clear();
    survivor.reset();
    storage.reset();
    systems.clear();
    assetDatabase.reset();
    if (currentRuntime == this) currentRuntime = previous;
}

void Runtime::LoadProject() {
    std::string file = ContentPath("build.json");
    JsonFile read = ContentLoader::ReadJsonFile(file);
    if (!read.ok) throw std::runtime_error(read.error);
    std::vector<std::string> errors;
    if (!projectSettings.Load(read.value, file, errors)) {
        std::string all;
        for (auto& e : errors) all += e + "\n";
        throw std::runtime_error(all);
    }
}

std::string Runtime::ContentPath(const std::string& relative) const {
    return (std::filesystem::path(contentRootPath) / relative).string();
}

DeviceInfo& Runtime::device() {
    if (!deviceInfo) deviceInfo = std::make_unique<DeviceInfo>();
    return *deviceInfo;
}

// ---- frame loop ----

void Runtime::Step(double realDelta) {
    if (shutDown) return;
    Runtime* saved = currentRuntime;
    currentRuntime = this;
    timeClock.BeginFrame(realDelta);
    Log::SetFrame(timeClock.frameCount());
    for (size_t i = 0; i < systems.size(); ++i) systems[i].system->BeginFrame();
    RunSceneOperations();
    RunStartPass();
    RunFixedSteps();
    dispatchQueue.Drain();
    RunBehaviours(HookUpdate);
    RunRoutines();
    for (size_t i = 0; i < systems.size(); ++i) systems[i].system->Animate(timeClock.deltaTime());
    RunBehaviours(HookLateUpdate);
    RunRoutinesFor(WaitRequest::Kind::EndOfFrame);
    FlushDestroys();
    for (size_t i = 0; i < systems.size(); ++i) systems[i].system->EndFrame();
    currentRuntime = saved;
}

void Runtime::StepFrames(int frames, double realDelta) {
    for (int i = 0; i < frames && !shutDown; ++i) Step(realDelta);
}

void Runtime::StepSeconds(double seconds, double realDelta) {
    int frames = static_cast<int>(seconds / realDelta + 0.5);
    StepFrames(frames, realDelta);
}

bool Runtime::StepUntil(const std::function<bool()>& done, int maxFrames, double realDelta) {
    for (int i = 0; i < maxFrames && !shutDown; ++i) {
        Step(realDelta);
        if (done()) return true;
    }
    return done();
}

void Runtime::RunStartPass() {
    if (startQueue.empty()) return;
    std::vector<Component*> batch;
    batch.swap(startQueue);
    std::stable_sort(batch.begin(), batch.end(), ByOrder);
    for (Component* c : batch) {
        if (!c->IsAlive() || c->started) continue;
        if (!c->isActiveAndEnabled()) continue;  // scheduled again when enabled
        c->started = true;
        Guard(c, "Start", [&] { c->Start(); });
    }
}

void Runtime::RunFixedSteps() {
    int steps = timeClock.TakeFixedSteps();
    for (int s = 0; s < steps; ++s) {
        timeClock.EnterFixedStep();
        RunBehaviours(HookFixedUpdate);
        for (size_t i = 0; i < systems.size(); ++i) systems[i].system->FixedSimulate(timeClock.fixedDeltaTime());
        RunRoutinesFor(WaitRequest::Kind::FixedStep);
        timeClock.LeaveFixedStep();
    }
}

void Runtime::RunBehaviours(HookBit bit) {
    if (behaviours.empty()) return;
    const size_t count = behaviours.size();
    // Components added during the pass are not called until their first frame has run anyway.
    std::vector<Component*> snapshot(behaviours.begin(), behaviours.begin() + static_cast<long>(count));
    for (Component* c : snapshot) {
        if (c == nullptr || !c->IsAlive() || !c->started || c->HookUnused(bit)) continue;
        if (!c->isActiveAndEnabled()) continue;
        switch (bit) {
            case HookUpdate: Guard(c, "Update", [&] { c->Update(); }); break;
            case HookLateUpdate: Guard(c, "LateUpdate", [&] { c->LateUpdate(); }); break;
            case HookFixedUpdate: Guard(c, "FixedUpdate", [&] { c->FixedUpdate(); }); break;
        }
    }
}

// ---- lifecycle ----

void Runtime::InsertBehaviour(Component* c) {
    if (!c->IsBehaviour()) return;
    auto at = std::upper_bound(behaviours.begin(), behaviours.end(), c, [](const Component* a, const Component* b) {
        if (b == nullptr) return true;
        return ByOrder(a, b);
    });
    behaviours.insert(at, c);
}

void Runtime::ScheduleStart(Component* c) {
    if (!c->IsBehaviour() || c->started) return;
    if (std::find(startQueue.begin(), startQueue.end(), c) == startQueue.end()) startQueue.push_back(c);
}

void Runtime::OnComponentAttached(Component* c) {
    c->sequence = static_cast<uint64_t>(NextSequence());
    c->executionOrder = projectSettings.ExecutionOrderOf(c->TypeName());
    GameObject* go = c->gameObject();
    if (go->activeInHierarchy()) ActivateComponent(c);
}

void Runtime::ActivateComponent(Component* c) {
    if (!c->IsAlive() || c->destroyed) return;
    if (!c->awoken) {
        c->awoken = true;
        // Steps tie-break on the order creation ran (pre-order in a batch), not on the order of adding.
        c->sequence = static_cast<uint64_t>(NextSequence());
        InsertBehaviour(c);
        Guard(c, "Awake", [&] { c->Awake(); });
        if (!c->IsAlive() || c->destroyed) return;
    }
    if (c->isEnabled && !c->enableNotified && c->gameObject()->activeInHierarchy()) {
        c->enableNotified = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
        if (c->IsAlive() && !c->started) ScheduleStart(c);
    }
}

void Runtime::DeactivateComponent(Component* c) {
    if (!c->IsAlive()) return;
    if (c->enableNotified) {
        c->enableNotified = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

void Runtime::OnEnabledChanged(Component* c) {
    GameObject* go = c->gameObject();
    if (go == nullptr || !go->activeInHierarchy()) return;
    if (c->isEnabled) ActivateComponent(c);
    else DeactivateComponent(c);
}

void Runtime::ActivateTree(GameObject* go) {
    if (!go->IsAlive() || !go->activeInHierarchy()) return;
    std::vector<Component*> comps;
    for (auto& c : go->components) comps.push_back(c.get());
    for (Component* c : comps) {
        ActivateComponent(c);
        if (!go->IsAlive() || !go->activeInHierarchy()) return;
    }
    std::vector<Transform*> kids = go->transform()->Children();
    for (Transform* t : kids)
        if (t->IsAlive() && t->gameObject()->activeSelf()) ActivateTree(t->gameObject());
}

void Runtime::DeactivateTree(GameObject* go) {
    if (!go->IsAlive()) return;
    std::vector<Component*> comps;
    for (auto& c : go->components) comps.push_back(c.get());
    for (Component* c : comps) {
        DeactivateComponent(c);
        StopRoutinesOf(c);
    }
    std::vector<Transform*> kids = go->transform()->Children();
    for (Transform* t : kids)
        if (t->IsAlive() && t->gameObject()->activeSelf()) DeactivateTree(t->gameObject());
}

void Runtime::OnActiveChanged(GameObject* go, bool wasActive) {
    bool now = go->activeInHierarchy();
    if (now == wasActive) return;
    if (now) ActivateTree(go);
    else DeactivateTree(go);
}

// ---- objects ----

GameObject* Runtime::CreateGameObject(const std::string& name, Scene* scene) {
    if (scene == nullptr) scene = active != nullptr ? active : survivor.get();
    auto owned = std::make_unique<GameObject>(name);
    GameObject* go = owned.get();
    go->ownerScene = scene;
    scene->objects.push_back(std::move(owned));
    scene->roots.push_back(go);
    auto transform = std::make_unique<Transform>();
    transform->owner = go;
    go->transformComponent = transform.get();
    go->components.push_back(std::move(transform));
    go->transformComponent->sequence = static_cast<uint64_t>(NextSequence());
    go->transformComponent->awoken = true;
    return go;
}

void Runtime::MoveToScene(GameObject* root, Scene* target) {
    Scene* from = root->ownerScene;
    if (from == target || target == nullptr) return;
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
                target->objects.push_back(std::move(*it));
                source->objects.erase(it);
            }
        }
        g->ownerScene = target;
    }
    if (root->transform()->parent() == nullptr) {
        if (from != nullptr) std::erase(from->roots, root);
        target->roots.push_back(root);
    }
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
    if (go == nullptr || !go->IsAlive()) return;
    GameObject* root = go->transform()->root()->gameObject();
    bool was = root->activeInHierarchy();
    MoveToScene(root, survivor.get());
    OnActiveChanged(root, was);
}

static GameObject* CopyObjects(Runtime& rt, const GameObject* src, Scene& into, CopyContext& ctx,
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

GameObject* Runtime::CopyTree(const GameObject* original, Scene& into) {
    CopyContext ctx;
    std::vector<std::pair<Component*, const Component*>> pairs;
    GameObject* copy = CopyObjects(*this, original, into, ctx, pairs);
    for (auto& [dst, src] : pairs) {
        const TypeInfo* info = TypeRegistry::Global().FindFor(*src);
        if (info == nullptr) continue;
        void* d = info->castFromObject(dst);
        void* s = info->castFromObject(const_cast<Component*>(src));
        for (auto& field : info->fields) field.copy(d, s, ctx);
    }
    return copy;
}

GameObject* Runtime::Instantiate(const GameObject* original, Transform* parent, bool keepWorld) {
    if (original == nullptr || !original->IsAlive()) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    GameObject* copy = CopyTree(original, *storage);
    copy->SetName(original->GetName() + " (copy)");
    Vector3 pos = original->transform()->position();
    Quaternion rot = original->transform()->rotation();
    Scene* target = parent != nullptr ? parent->gameObject()->scene() : active;
    if (target == nullptr) target = survivor.get();
    MoveToScene(copy, target);
    if (parent != nullptr) copy->transform()->SetParent(parent, false);
    if (keepWorld) {
        copy->transform()->SetPosition(pos);
        copy->transform()->SetRotation(rot);
    }
    if (copy->activeInHierarchy()) ActivateTree(copy);
    return copy;
}

GameObject* Runtime::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent) {
    if (original == nullptr || !original->IsAlive()) {
        Log::Error("The object you want to instantiate is null.");
        return nullptr;
    }
    GameObject* copy = CopyTree(original, *storage);
    copy->SetName(original->GetName() + " (copy)");
    Scene* target = parent != nullptr ? parent->gameObject()->scene() : active;
    if (target == nullptr) target = survivor.get();
    MoveToScene(copy, target);
    if (parent != nullptr) copy->transform()->SetParent(parent, false);
    // Placed before the creation steps run, so they see the final pose.
    copy->transform()->SetPosition(position);
    copy->transform()->SetRotation(rotation);
    if (copy->activeInHierarchy()) ActivateTree(copy);
    return copy;
}

void Runtime::Destroy(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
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
    pendingDestroys.emplace_back(object);
}

void Runtime::Destroy(Object* object, float seconds) {
    if (object == nullptr || !object->IsAlive()) return;
    if (seconds <= 0) {
        Destroy(object);
        return;
    }
    timedDestroys.push_back({Ref<Object>(object), timeClock.frameScaledTime() + seconds});
}

void Runtime::DestroyImmediate(Object* object) {
    if (object == nullptr || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) DestroyObjectNow(go);
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
    else object->MarkDead();
}

void Runtime::RunTimedDestroys() {
    if (timedDestroys.empty()) return;
    double now = timeClock.frameScaledTime();
    std::vector<TimedDestroy> due;
    std::erase_if(timedDestroys, [&](TimedDestroy& t) {
        if (!t.target) return true;
        if (now + 1e-9 >= t.due) {
            due.push_back(t);
            return true;
        }
        return false;
    });
    for (auto& t : due)
        if (Object* o = t.target.Get()) Destroy(o);
}

void Runtime::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->destroyed) return;
    if (dynamic_cast<Transform*>(c) != nullptr) return;
    c->destroyed = true;
    DeactivateComponent(c);
    if (c->awoken) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    StopRoutinesOf(c);
    CancelInvokes(c, nullptr);
    c->MarkDead();
    behavioursDirty = true;
    GameObject* go = c->gameObject();
    auto it = std::find_if(go->components.begin(), go->components.end(),
                           [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != go->components.end()) {
        graveyard.push_back(std::move(*it));
        go->components.erase(it);
    }
}

void Runtime::DestroyObjectNow(GameObject* go) {
    if (!go->IsAlive()) return;
    std::vector<GameObject*> subtree;
    go->VisitSubtree(true, [&](const GameObject* g) {
        subtree.push_back(const_cast<GameObject*>(g));
        return true;
    });
    if (go->activeInHierarchy()) DeactivateTree(go);
    for (GameObject* g : subtree) {
        std::vector<Component*> comps;
        for (auto& c : g->components) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!c->IsAlive() || c->destroyed) continue;
            c->destroyed = true;
            if (c->awoken) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            StopRoutinesOf(c);
            CancelInvokes(c, nullptr);
        }
    }
    if (!go->IsAlive()) return;
    Transform* t = go->transform();
    Scene* scene = go->ownerScene;
    if (t->parent() != nullptr) t->DetachFromParent();
    else if (scene != nullptr) std::erase(scene->roots, go);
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

void Runtime::FlushDestroys() {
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
    if (behavioursDirty) {
        std::erase_if(behaviours, [](Component* c) { return c == nullptr || !c->IsAlive(); });
        std::erase_if(startQueue, [](Component* c) { return !c->IsAlive(); });
        behavioursDirty = false;
    }
    if (routinesDirty) {
        std::erase_if(routines, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
        routinesDirty = false;
    }
    graveyard.clear();
}

void Runtime::ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit) const {
    auto walk = [&](Scene* scene) {
        std::vector<GameObject*> roots = scene->roots;
        for (GameObject* root : roots) {
            bool go = root->VisitSubtree(includeInactive, [&](const GameObject* g) {
                return visit(const_cast<GameObject*>(g));
            });
            if (!go) return false;
        }
        return true;
    };
    for (Scene* s : loadedScenes)
        if (!walk(s)) return;
    walk(survivor.get());
}

GameObject* Runtime::FindObjectByName(const std::string& name) const {
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject* g) {
        if (g->GetName() == name) found = g;
        return found == nullptr;
    });
    return found;
}

GameObject* Runtime::FindObjectWithTag(const std::string& tag) const {
    if (!projectSettings.IsTagDefined(tag)) return nullptr;
    GameObject* found = nullptr;
    ForEachObject(false, [&](GameObject* g) {
        if (g->tag() == tag) found = g;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> Runtime::FindObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> found;
    if (!projectSettings.IsTagDefined(tag)) return found;
    ForEachObject(false, [&](GameObject* g) {
        if (g->tag() == tag) found.push_back(g);
        return true;
    });
    return found;
}

// ---- scenes ----

Scene* Runtime::GetSceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(loadedScenes.size())) return nullptr;
    return loadedScenes[static_cast<size_t>(index)];
}

Scene* Runtime::GetSceneByBuildIndex(int buildIndex) const {
    for (Scene* s : loadedScenes)
        if (s->buildIndex() == buildIndex && !s->unloading) return s;
    return nullptr;
}

Scene* Runtime::GetSceneByName(const std::string& name) const {
    for (Scene* s : loadedScenes)
        if (s->name() == name && !s->unloading) return s;
    return nullptr;
}

bool Runtime::SetActiveScene(Scene* scene) {
    if (scene == nullptr || std::find(loadedScenes.begin(), loadedScenes.end(), scene) == loadedScenes.end()) return false;
    active = scene;
    return true;
}

Scene* Runtime::AddLoadedScene(std::unique_ptr<Scene> scene) {
    Scene* raw = scene.get();
    raw->sceneHandle = nextSceneHandle++;
    raw->loaded = true;
    scenes.push_back(std::move(scene));
    loadedScenes.push_back(raw);
    if (active == nullptr) active = raw;
    if (!firstSceneMarked) {
        firstSceneMarked = true;
        timeClock.MarkFirstScene();
    }
    return raw;
}

Scene* Runtime::CreateScene(const std::string& name, int buildIndex) {
    Scene* scene = AddLoadedScene(std::make_unique<Scene>(buildIndex, name, ""));
    scene->live = true;
    return scene;
}

Scene* Runtime::LoadSceneFromJson(const JsonValue& document, const std::string& name, int buildIndex,
                                  std::vector<std::string>* errorsOut) {
    auto owned = std::make_unique<Scene>(buildIndex, name, name);
    Scene* scene = AddLoadedScene(std::move(owned));
    std::vector<GameObject*> roots;
    std::vector<std::string> errors;
    bool ok = loader().BuildObjects(document, name, *scene, roots, errors);
    if (errorsOut) *errorsOut = errors;
    if (!ok) {
        for (auto& e : errors) Log::Error(e);
        UnloadNow(scene);
        return nullptr;
    }
    scene->live = true;
    for (GameObject* root : roots)
        if (root->IsAlive() && root->activeSelf()) ActivateTree(root);
    sceneLoaded.Raise(scene);
    return scene;
}

void Runtime::LoadScene(int buildIndex, LoadSceneMode mode) {
    SceneOperation op;
    op.kind = SceneOperation::Kind::Load;
    op.buildIndex = buildIndex;
    op.mode = mode;
    op.requestFrame = timeClock.frameCount();
    immediateLoads.push_back(std::move(op));
}

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneOperation op;
    op.kind = SceneOperation::Kind::Load;
    op.buildIndex = buildIndex;
    op.mode = mode;
    op.operation = std::make_shared<AsyncOperation>();
    op.requestFrame = timeClock.frameCount();
    if (projectSettings.SceneByIndex(buildIndex) == nullptr) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build list");
        op.operation->Complete();
        return op.operation;
    }
    auto result = op.operation;
    operations.push_back(std::move(op));
    return result;
}

std::shared_ptr<AsyncOperation> Runtime::UnloadSceneAsync(int buildIndex) {
    return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}

std::shared_ptr<AsyncOperation> Runtime::UnloadSceneAsync(Scene* scene) {
    auto result = std::make_shared<AsyncOperation>();
    if (scene == nullptr || scene->unloading ||
        std::find(loadedScenes.begin(), loadedScenes.end(), scene) == loadedScenes.end()) {
        Log::Error("Unloading a scene that is not loaded");
        result->Complete();
        return result;
    }
    scene->unloading = true;
    SceneOperation op;
    op.kind = SceneOperation::Kind::Unload;
    op.scene = scene;
    op.buildIndex = scene->buildIndex();
    op.operation = result;
    op.requestFrame = timeClock.frameCount();
    operations.push_back(std::move(op));
    return result;
}

void Runtime::RunSceneOperations() {
    if (!immediateLoads.empty()) {
        std::vector<SceneOperation> batch;
        batch.swap(immediateLoads);
        for (auto& op : batch) {
            if (op.mode == LoadSceneMode::Single) {
                std::vector<Scene*> others = loadedScenes;
                for (Scene* s : others) UnloadNow(s);
            }
            const SceneEntry* entry = projectSettings.SceneByIndex(op.buildIndex);
            if (entry == nullptr) {
                Log::Error("Scene with build index " + std::to_string(op.buildIndex) + " couldn't be loaded because it is not in the build list");
                continue;
            }
            JsonFile file = ContentLoader::ReadJsonFile(ContentPath(entry->path));
            if (!file.ok) {
                Log::Error(file.error);
                contentFailure = file.error;
                continue;
            }
            op.document = std::move(file.value);
            op.parsed = true;
            ActivateLoadedScene(op);
        }
    }
    while (!operations.empty()) {
        SceneOperation& op = operations.front();
        if (op.requestFrame >= timeClock.frameCount()) break;  // takes at least one frame
        if (!AdvanceOperation(op)) break;
        operations.erase(operations.begin());
        break;  // one step of the queue per frame keeps operations in request order
    }
}

bool Runtime::AdvanceOperation(SceneOperation& op) {
    if (op.kind == SceneOperation::Kind::Unload) {
        Scene* scene = op.scene;
        auto operation = op.operation;
        if (std::find(loadedScenes.begin(), loadedScenes.end(), scene) != loadedScenes.end()) UnloadNow(scene);
        operation->Complete();
        return true;
    }
    if (!op.parsed) {
        const SceneEntry* entry = projectSettings.SceneByIndex(op.buildIndex);
        JsonFile file = ContentLoader::ReadJsonFile(ContentPath(entry->path));
        if (!file.ok) {
            Log::Error(file.error);
            contentFailure = file.error;
            op.operation->Complete();
            return true;
        }
        op.document = std::move(file.value);
        op.parsed = true;
        op.operation->SetProgress(0.9f);
        return false;
    }
    if (!op.operation->allowSceneActivation()) return false;
    if (op.mode == LoadSceneMode::Single) {
        std::vector<Scene*> others = loadedScenes;
        for (Scene* s : others) UnloadNow(s);
    }
    auto operation = op.operation;
    ActivateLoadedScene(op);
    operation->Complete();
    return true;
}

Scene* Runtime::ActivateLoadedScene(SceneOperation& op) {
    const SceneEntry* entry = projectSettings.SceneByIndex(op.buildIndex);
    Scene* scene = AddLoadedScene(std::make_unique<Scene>(op.buildIndex, entry->name, entry->path));
    std::vector<GameObject*> roots;
    std::vector<std::string> errors;
    if (!loader().BuildObjects(op.document, entry->path, *scene, roots, errors)) {
        for (auto& e : errors) Log::Error(e);
        contentFailure = errors.empty() ? "scene failed to load" : errors.front();
        UnloadNow(scene);
        return nullptr;
    }
    scene->live = true;
    for (GameObject* root : roots)
        if (root->IsAlive() && root->activeSelf()) ActivateTree(root);
    sceneLoaded.Raise(scene);
    return scene;
}

void Runtime::UnloadNow(Scene* scene) {
    auto it = std::find(loadedScenes.begin(), loadedScenes.end(), scene);
    if (it == loadedScenes.end()) return;
    scene->unloading = true;
    std::vector<GameObject*> roots = scene->roots;
    for (GameObject* root : roots)
        if (root->IsAlive()) DestroyObjectNow(root);
    loadedScenes.erase(std::find(loadedScenes.begin(), loadedScenes.end(), scene));
    scene->loaded = false;
    scene->live = false;
    if (active == scene) active = loadedScenes.empty() ? nullptr : loadedScenes.front();
    sceneUnloaded.Raise(scene);
    for (auto& obj : scene->objects) graveyard.push_back(std::move(obj));
    scene->objects.clear();
    auto owned = std::find_if(scenes.begin(), scenes.end(), [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (owned != scenes.end()) {
        deadScenes.push_back(std::move(*owned));
        scenes.erase(owned);
    }
}

// ---- application ----

void Runtime::NotifyPause(bool paused) {
    std::vector<Component*> snapshot = behaviours;
    for (Component* c : snapshot)
        if (c && c->IsAlive() && c->awoken) Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    applicationPaused.Raise(paused);
}

void Runtime::NotifyFocus(bool focused) {
    std::vector<Component*> snapshot = behaviours;
    for (Component* c : snapshot)
        if (c && c->IsAlive() && c->awoken) Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    applicationFocused.Raise(focused);
}

void Runtime::NotifyLowMemory() { lowMemory.Raise(); }

void Runtime::Shutdown() {
    if (shutDown) return;
    Runtime* saved = currentRuntime;
    currentRuntime = this;
    quitting = true;
    std::vector<Component*> snapshot = behaviours;
    for (Component* c : snapshot)
        if (c && c->IsAlive() && c->awoken) Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    applicationQuitting.Raise();
    std::vector<Scene*> all = loadedScenes;
    for (Scene* s : all) UnloadNow(s);
    std::vector<GameObject*> survivors = survivor->roots;
    for (GameObject* g : survivors)
        if (g->IsAlive()) DestroyObjectNow(g);
    for (auto& s : systems) s.system->Shutdown();
    size_t dropped = dispatchQueue.DropAll();
    if (dropped > 0) Log::Info("Dropped " + std::to_string(dropped) + " queued actions at shutdown");
    for (auto& r : routines)
        if (r->handle) {
            r->handle.destroy();
            r->handle = nullptr;
            r->finished = true;
        }
    routines.clear();
    behaviours.clear();
    startQueue.clear();
    graveyard.clear();
    StaticsRegistry::ResetAll();
    shutDown = true;
    currentRuntime = saved;
}

}  // namespace Engine

namespace Engine {

// ---- routines and delayed calls ----

Coroutine Runtime::StartRoutine(Component* owner, Routine routine) {
    if (!routine) return {};
    if (owner == nullptr || !owner->IsAlive() || !owner->gameObject()->activeInHierarchy()) {
        std::string name = owner != nullptr && owner->IsAlive() ? owner->GetName() : std::string("?");
        Log::Error("Coroutine couldn't be started because the game object '" + name + "' is inactive!", owner);
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = routine.Release();
    state->owner = owner;
    state->ownerLife = owner->Life();
    state->sequence = static_cast<uint64_t>(NextSequence());
    state->startFrame = timeClock.frameCount();
    routines.push_back(state);
    ResumeRoutine(state);
    return Coroutine(state);
}

namespace {
void FinishRoutine(RoutineState& state) {
    state.finished = true;
    if (state.handle && !state.running) {
        state.handle.destroy();
        state.handle = nullptr;
    }
}
}  // namespace

void Runtime::ResumeRoutine(const std::shared_ptr<RoutineState>& state) {
    if (state->finished || !state->handle || state->running) return;
    if (!state->ownerLife || !state->ownerLife->alive) {
        FinishRoutine(*state);
        routinesDirty = true;
        return;
    }
    state->running = true;
    RoutineState* outer = runningRoutine;
    runningRoutine = state.get();
    state->handle.promise().wait = WaitRequest{};
    state->handle.resume();
    runningRoutine = outer;
    state->running = false;
    auto& promise = state->handle.promise();
    bool ended = state->handle.done() || state->stopRequested;
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Log::Exception(std::string(e.what()) + " [" + state->owner->TypeName() + " routine on '" + state->owner->GetName() + "']",
                           state->owner);
        } catch (...) {
            Log::Exception("unknown exception in a routine", state->owner);
        }
        ended = true;
    }
    if (!ended) return;
    FinishRoutine(*state);
    routinesDirty = true;
    // Routines waiting on this one go on at once.
    std::vector<std::shared_ptr<RoutineState>> waiters;
    for (auto& r : routines)
        if (!r->finished && r->handle && r->handle.promise().wait.kind == WaitRequest::Kind::Routine &&
            r->handle.promise().wait.other == state)
            waiters.push_back(r);
    for (auto& w : waiters) ResumeRoutine(w);
}

void Runtime::StopRoutine(const Coroutine& routine) {
    auto& state = routine.State();
    if (!state || state->finished) return;
    if (state->running) {
        state->stopRequested = true;
        return;
    }
    FinishRoutine(*state);
    routinesDirty = true;
}

void Runtime::StopRoutinesOf(const Component* owner) {
    for (auto& r : routines) {
        if (r->owner != owner || r->isInvoke || r->finished) continue;
        if (r->running) r->stopRequested = true;
        else FinishRoutine(*r);
        routinesDirty = true;
    }
}

void Runtime::Invoke(Component* owner, const std::string& name, float seconds, float period, std::function<void()> call) {
    if (owner == nullptr || !owner->IsAlive() || !call) return;
    auto state = std::make_shared<RoutineState>();
    state->isInvoke = true;
    state->invokeName = name;
    state->call = std::move(call);
    state->owner = owner;
    state->ownerLife = owner->Life();
    state->sequence = static_cast<uint64_t>(NextSequence());
    state->dueTime = timeClock.frameScaledTime() + std::max(0.0f, seconds);
    state->period = period;
    state->startFrame = timeClock.frameCount();
    routines.push_back(std::move(state));
}

void Runtime::CancelInvokes(const Component* owner, const std::string* name) {
    for (auto& r : routines)
        if (r->isInvoke && r->owner == owner && !r->finished && (name == nullptr || r->invokeName == *name)) {
            r->finished = true;
            routinesDirty = true;
        }
}

bool Runtime::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& r : routines)
        if (r->isInvoke && r->owner == owner && !r->finished && r->invokeName == name) return true;
    return false;
}

bool Runtime::RoutineReady(const RoutineState& state) const {
    const WaitRequest& wait = state.handle.promise().wait;
    const int64_t frame = timeClock.frameCount();
    switch (wait.kind) {
        case WaitRequest::Kind::None: return frame > state.startFrame;
        case WaitRequest::Kind::Frames: return frame >= wait.frame;
        case WaitRequest::Kind::ScaledSeconds: return frame >= wait.frame && timeClock.frameScaledTime() + 1e-9 >= wait.until;
        case WaitRequest::Kind::RealSeconds: return frame >= wait.frame && timeClock.realtimeSinceStartup() + 1e-9 >= wait.until;
        case WaitRequest::Kind::Until: return frame >= wait.frame && wait.predicate && wait.predicate();
        case WaitRequest::Kind::Routine: return !wait.other || wait.other->finished;
        case WaitRequest::Kind::FixedStep:
        case WaitRequest::Kind::EndOfFrame: return false;
    }
    return false;
}

void Runtime::RunRoutines() {
    if (!routines.empty()) {
        std::vector<std::shared_ptr<RoutineState>> snapshot = routines;
        const int64_t frame = timeClock.frameCount();
        for (auto& r : snapshot) {
            if (r->finished) continue;
            if (!r->ownerLife || !r->ownerLife->alive) {
                FinishRoutine(*r);
                routinesDirty = true;
                continue;
            }
            if (r->isInvoke) {
                if (frame <= r->startFrame || timeClock.frameScaledTime() + 1e-9 < r->dueTime) continue;
                Guard(r->owner, "Invoke", [&] { r->call(); });
                if (r->period < 0 || r->finished) {
                    r->finished = true;
                    routinesDirty = true;
                } else {
                    r->dueTime += r->period;
                    r->startFrame = frame;
                }
                continue;
            }
            if (!r->handle || r->running) continue;
            bool ready = false;
            Guard(r->owner, "routine wait", [&] { ready = RoutineReady(*r); });
            if (ready) ResumeRoutine(r);
        }
    }
    RunTimedDestroys();
}

void Runtime::RunRoutinesFor(WaitRequest::Kind kind) {
    if (routines.empty()) return;
    std::vector<std::shared_ptr<RoutineState>> snapshot = routines;
    for (auto& r : snapshot) {
        if (r->finished || r->isInvoke || !r->handle || r->running) continue;
        if (r->handle.promise().wait.kind != kind) continue;
        ResumeRoutine(r);
    }
}

}  // namespace Engine

/*
 * Owns the scenes and carries out the requests to load and unload them. Build-index loads and
 * unloads are only queued when asked for; RunSceneOperations does the work later, whereas
 * CreateScene and LoadSceneFromJson act at once. Loads with content end in BuildAndActivate and
 * removals in UnloadNow, so the steps are the same whichever way a request came. `scenes` owns the
 * objects that `loadedScenes` and `active` point to.
 */
#include "engine/core/SceneOperations.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/AsyncOperation.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"

namespace Engine {

// The two built-in scenes never enter loadedScenes, so lookups and UnloadAll pass them by. Storage
// is not made live, which keeps lifecycle off the templates in it. They take handles 1 and 2, so
// the first loaded scene gets 3.
SceneOperations::SceneOperations(Runtime& owner) : runtime(owner) {
    survivor = std::make_unique<Scene>(-1, "DontDestroyOnLoad", "", Scene::Kind::Survivor);
    survivor->loaded = true;
    survivor->live = true;
    survivor->sceneHandle = nextSceneHandle++;
    storage = std::make_unique<Scene>(-2, "Templates", "", Scene::Kind::Storage);
    storage->sceneHandle = nextSceneHandle++;
}

SceneOperations::~SceneOperations() = default;

Scene* SceneOperations::GetSceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(loadedScenes.size())) return nullptr;
    return loadedScenes[static_cast<size_t>(index)];
}

// When a scene is loaded twice, the one loaded first is returned. A scene waiting to be unloaded
// is passed over although it is still in the list.
Scene* SceneOperations::GetSceneByBuildIndex(int buildIndex) const {
    for (Scene* s : loadedScenes)
        if (s->buildIndex() == buildIndex && !s->unloading) return s;
    return nullptr;
}

Scene* SceneOperations::GetSceneByName(const std::string& name) const {
    for (Scene* s : loadedScenes)
        if (s->name() == name && !s->unloading) return s;
    return nullptr;
}

bool SceneOperations::SetActiveScene(Scene* scene) {
    if (scene == nullptr || std::find(loadedScenes.begin(), loadedScenes.end(), scene) == loadedScenes.end()) return false;
    active = scene;
    return true;
}

// Lists the scene before it has any objects, so it can be found, and can become the active one,
// while still empty. The clock is marked once only, for the first scene of the run.
Scene* SceneOperations::AddLoadedScene(std::unique_ptr<Scene> scene) {
    Scene* raw = scene.get();
    raw->sceneHandle = nextSceneHandle++;
    raw->loaded = true;
    scenes.push_back(std::move(scene));
    loadedScenes.push_back(raw);
    if (active == nullptr) active = raw;
    if (!firstSceneMarked) {
        firstSceneMarked = true;
        runtime.clock().MarkFirstScene();
    }
    return raw;
}

// An empty scene has nothing to build, so it goes live at once and sceneLoaded is not raised.
Scene* SceneOperations::CreateScene(const std::string& name, int buildIndex) {
    Scene* scene = AddLoadedScene(std::make_unique<Scene>(buildIndex, name, ""));
    scene->live = true;
    return scene;
}

Scene* SceneOperations::LoadSceneFromJson(const JsonValue& document, const std::string& name, int buildIndex,
                                  std::vector<std::string>* errorsOut) {
    Scene* scene = AddLoadedScene(std::make_unique<Scene>(buildIndex, name, name));
    std::vector<std::string> errors;
    Scene* built = BuildAndActivate(scene, document, name, errors);
    if (errorsOut) *errorsOut = errors;
    return built;
}

// Builds a newly added scene's objects and brings them to life; on a content error the scene goes again.
Scene* SceneOperations::BuildAndActivate(Scene* scene, const JsonValue& document, const std::string& file,
                                         std::vector<std::string>& errors) {
    std::vector<GameObject*> roots;
    // The scene is not live yet, so lifecycle waits until every object has been built.
    if (!runtime.loader().BuildObjects(document, file, *scene, roots, errors)) {
        for (auto& e : errors) Log::Error(e);
        UnloadNow(scene);
        return nullptr;
    }
    scene->live = true;
    // Activating one root may destroy or switch off a later one, so both conditions are tested
    // just before each activation.
    for (GameObject* root : roots)
        if (root->IsAlive() && root->activeSelf()) runtime.ActivateTree(root);
    // A scene load is a natural moment to try again the settings writes the store could not make.
    runtime.settings().RetryHeldWrites();
    // Raised last, so handlers find the scene's objects already activated.
    runtime.sceneLoaded.Raise(scene);
    return scene;
}

void SceneOperations::LoadScene(int buildIndex, LoadSceneMode mode) {
    SceneOperation op;
    op.kind = SceneOperation::Kind::Load;
    op.buildIndex = buildIndex;
    op.mode = mode;
    op.requestFrame = runtime.clock().frameCount();
    immediateLoads.push_back(std::move(op));
}

std::shared_ptr<AsyncOperation> SceneOperations::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    SceneOperation op;
    op.kind = SceneOperation::Kind::Load;
    op.buildIndex = buildIndex;
    op.mode = mode;
    op.operation = std::make_shared<AsyncOperation>();
    op.requestFrame = runtime.clock().frameCount();
    // An unknown index is finished here, so a caller waiting on the operation is not left hanging
    // and AdvanceOperation can count on finding the entry.
    if (runtime.project().SceneByIndex(buildIndex) == nullptr) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build list");
        op.operation->Complete();
        return op.operation;
    }
    // Taken before the move, which leaves op's own pointer empty.
    auto result = op.operation;
    operations.push_back(std::move(op));
    return result;
}

std::shared_ptr<AsyncOperation> SceneOperations::UnloadSceneAsync(Scene* scene) {
    auto result = std::make_shared<AsyncOperation>();
    if (scene == nullptr || scene->unloading ||
        std::find(loadedScenes.begin(), loadedScenes.end(), scene) == loadedScenes.end()) {
        Log::Error("Unloading a scene that is not loaded");
        result->Complete();
        return result;
    }
    // Set at request time, so lookups stop returning the scene and a second unload is refused,
    // even though its objects live on until a later frame.
    scene->unloading = true;
    SceneOperation op;
    op.kind = SceneOperation::Kind::Unload;
    op.scene = scene;
    op.buildIndex = scene->buildIndex();
    op.operation = result;
    op.requestFrame = runtime.clock().frameCount();
    operations.push_back(std::move(op));
    return result;
}

void SceneOperations::RunSceneOperations() {
    if (!immediateLoads.empty()) {
        std::vector<SceneOperation> batch;
        // Loads requested by code running during this batch land in the emptied list and wait for
        // the next call, so the vector being walked does not grow.
        batch.swap(immediateLoads);
        for (auto& op : batch) {
            if (op.mode == LoadSceneMode::Single) {
                std::vector<Scene*> others = loadedScenes;
                for (Scene* s : others) UnloadNow(s);
            }
            const SceneEntry* entry = runtime.project().SceneByIndex(op.buildIndex);
            if (entry == nullptr) {
                Log::Error("Scene with build index " + std::to_string(op.buildIndex) + " couldn't be loaded because it is not in the build list");
                continue;
            }
            JsonFile file = ContentLoader::ReadJsonFile(runtime.ContentPath(entry->path));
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
        // A load requested in frame 10 is read in frame 11 at the earliest and activated in frame
        // 12, if nothing is ahead of it in the queue.
        if (op.requestFrame >= runtime.clock().frameCount()) break;  // takes at least one frame
        // An unfinished operation stays at the front, so a load whose activation is held also
        // holds back every request behind it.
        if (!AdvanceOperation(op)) break;
        operations.erase(operations.begin());
        break;  // one step of the queue per frame keeps operations in request order
    }
}

bool SceneOperations::AdvanceOperation(SceneOperation& op) {
    if (op.kind == SceneOperation::Kind::Unload) {
        Scene* scene = op.scene;
        // Copied because unloading runs handlers that may queue more requests, and a growing
        // vector would leave op dangling by the time Complete is called.
        auto operation = op.operation;
        // A Single load may have removed the scene already. Unloaded scenes are kept in
        // deadScenes, so their address cannot be reused and match a newer scene.
        if (std::find(loadedScenes.begin(), loadedScenes.end(), scene) != loadedScenes.end()) UnloadNow(scene);
        operation->Complete();
        return true;
    }
    if (!op.parsed) {
        const SceneEntry* entry = runtime.project().SceneByIndex(op.buildIndex);
        JsonFile file = ContentLoader::ReadJsonFile(runtime.ContentPath(entry->path));
        if (!file.ok) {
            Log::Error(file.error);
            contentFailure = file.error;
            op.operation->Complete();
            // A failed read still counts as finished, so the queue moves on to the next request.
            return true;
        }
        op.document = std::move(file.value);
        op.parsed = true;
        // Progress stands at 0.9 between reading and activation; returning false keeps the
        // operation queued for that second step.
        op.operation->SetProgress(0.9f);
        return false;
    }
    if (!op.operation->allowSceneActivation()) return false;
    if (op.mode == LoadSceneMode::Single) {
        // UnloadNow erases from loadedScenes, so the loop needs a copy.
        std::vector<Scene*> others = loadedScenes;
        for (Scene* s : others) UnloadNow(s);
    }
    auto operation = op.operation;
    ActivateLoadedScene(op);
    operation->Complete();
    return true;
}

// Both callers have already made sure that the build index has an entry, which supplies the name
// and path here.
Scene* SceneOperations::ActivateLoadedScene(SceneOperation& op) {
    const SceneEntry* entry = runtime.project().SceneByIndex(op.buildIndex);
    Scene* scene = AddLoadedScene(std::make_unique<Scene>(op.buildIndex, entry->name, entry->path));
    std::vector<std::string> errors;
    Scene* built = BuildAndActivate(scene, op.document, entry->path, errors);
    if (built == nullptr) contentFailure = errors.empty() ? "scene failed to load" : errors.front();
    return built;
}

// Takes a scene down in a fixed order: destroy its roots, drop it from the loaded list, tell the
// handlers, then hand its objects over for burial. A scene that is not in the list is ignored, so
// a repeated call does nothing.
void SceneOperations::UnloadNow(Scene* scene) {
    auto it = std::find(loadedScenes.begin(), loadedScenes.end(), scene);
    if (it == loadedScenes.end()) return;
    scene->unloading = true;
    // Destroying a root may change the scene's own list, so a copy is walked.
    std::vector<GameObject*> roots = scene->roots;
    for (GameObject* root : roots)
        if (root->IsAlive()) runtime.objectLifecycle->DestroyObjectNow(root);
    // Searched for again because destroying objects can run code that changes the list and
    // invalidates the earlier iterator.
    loadedScenes.erase(std::find(loadedScenes.begin(), loadedScenes.end(), scene));
    scene->loaded = false;
    scene->live = false;
    // The earliest loaded of the remaining scenes takes over, or none.
    if (active == scene) active = loadedScenes.empty() ? nullptr : loadedScenes.front();
    // Handlers run once the scene is off the list but before its objects are moved out, so they
    // can still look at them.
    runtime.sceneUnloaded.Raise(scene);
    for (auto& obj : scene->objects) runtime.objectLifecycle->Bury(std::move(obj));
    scene->objects.clear();
    auto owned = std::find_if(scenes.begin(), scenes.end(), [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (owned != scenes.end()) {
        deadScenes.push_back(std::move(*owned));
        scenes.erase(owned);
    }
}

void SceneOperations::UnloadAll() {
    std::vector<Scene*> all = loadedScenes;
    for (Scene* s : all) UnloadNow(s);
}

// Meant to follow UnloadAll: loadedScenes and active are not cleared here and would point at freed
// scenes. deadScenes stays until this object itself is destroyed.
void SceneOperations::ReleaseScenes() {
    scenes.clear();
    survivor.reset();
    storage.reset();
}

}  // namespace Engine

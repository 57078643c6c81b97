#pragma once
// One engine instance: clock, scenes, objects and their lifecycle, routines, assets, services and modules.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/AssetDatabase.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Clock.h"
#include "engine/core/DataFolders.h"
#include "engine/core/DeviceFacts.h"
#include "engine/core/DispatchQueue.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonValue.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SettingsStore.h"

namespace Engine {

class ContentLoader;
class DeviceInfo;
class ObjectLifecycle;
class ProjectSettings;
class RoutineScheduler;
class SceneOperations;

struct RuntimeOptions {
    // Folder holding build.json; empty: the folders' content root.
    std::string contentRoot;
    // Persistent data folder; empty: none (tests) or the default one when `useDefaultDataFolder`.
    std::string dataDir;
    bool useDefaultDataFolder = false;
    // Stored settings, folders and device facts; null gives the registered defaults (an in-memory
    // store, the folders found from the environment, this machine's facts).
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<DataFolders> folders;
    std::unique_ptr<DeviceFacts> device;
    uint32_t seed = 12345;
    // Reads content/build.json at construction (tests may build scenes from strings instead).
    bool loadProject = true;
    // Loads build index 0 at the first frame.
    bool loadFirstScene = false;
};

enum class LoadSceneMode { Single, Additive };

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The instance game code talks to (the most recently constructed live one).
    static Runtime* Current();
    static Runtime& Get();

    // Frame loop: one frame that took `realDelta` seconds.
    void Step(double realDelta = 1.0 / 60.0);
    void StepFrames(int frames, double realDelta = 1.0 / 60.0);
    void StepSeconds(double seconds, double realDelta = 1.0 / 60.0);
    // Steps until `done` holds (checked after each frame), at most `maxFrames`; returns whether it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames, double realDelta = 1.0 / 60.0);

    Clock& clock() { return timeClock; }
    ProjectSettings& project() { return *projectSettings; }
    AssetDatabase& assets() { return *assetDatabase; }
    ContentLoader& loader() { return *contentLoader; }
    SettingsStore& settings() { return *settingsStore; }
    DispatchQueue& dispatch() { return dispatchQueue; }
    Random& random() { return randomSource; }
    DataFolders& folders() { return *folderSet; }
    // Typed by the layer that defines the facts; callers include engine/device/DeviceInfo.h.
    template <typename T = DeviceInfo>
    T& device() { return static_cast<T&>(*deviceFacts); }
    const std::string& contentRoot() const { return contentRootPath; }
    std::string ContentPath(const std::string& relative) const;

    // Modules, created on first use and stepped by the frame loop in creation order.
    template <typename T>
    T& System() {
        if (T* found = FindSystem<T>()) return *found;
        auto created = std::make_unique<T>(*this);
        T* raw = created.get();
        systems.push_back({typeid(T), std::move(created)});
        return *raw;
    }
    template <typename T>
    T* FindSystem() const {
        for (auto& s : systems)
            if (s.type == typeid(T)) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    // Scenes.
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    // Builds a scene from a document at once, with its creation steps run (tests and tools).
    Scene* LoadSceneFromJson(const JsonValue& document, const std::string& name, int buildIndex = -1,
                             std::vector<std::string>* errors = nullptr);
    // An empty loaded scene (tests).
    Scene* CreateScene(const std::string& name, int buildIndex = -1);
    int sceneCount() const;
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* GetSceneByName(const std::string& name) const;
    bool IsSceneLoaded(int buildIndex) const { return GetSceneByBuildIndex(buildIndex) != nullptr; }
    Scene* activeScene() const;
    bool SetActiveScene(Scene* scene);
    Scene* survivorScene() const;
    Event<Scene*> sceneLoaded;
    Event<Scene*> sceneUnloaded;

    // Objects.
    GameObject* CreateGameObject(const std::string& name, Scene* scene = nullptr);
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool keepWorld = false);
    GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // A deep copy of a tree into `into` (fields copied, references into the tree remapped), with no
    // lifecycle steps run: the caller places it and activates it.
    GameObject* CopyTree(const GameObject* original, Scene& into);
    void Destroy(Object* object);
    void Destroy(Object* object, float seconds);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    // Visits objects of loaded scenes (load order) then the survivor scene, depth-first pre-order.
    void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit) const;
    // Moves scene roots by `delta` in one step, and every module with them (bodies keep their velocity,
    // touching pairs stay touching): a floating origin's shift. Entries that are not roots are skipped.
    void ShiftRoots(const std::vector<GameObject*>& roots, const Vector3& delta);
    GameObject* FindObjectByName(const std::string& name) const;
    GameObject* FindObjectWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindObjectsWithTag(const std::string& tag) const;
    // A stored template's root; created objects of that tree never run lifecycle steps.
    Scene& storageScene();

    // Routines and delayed calls.
    Coroutine StartRoutine(Component* owner, Routine routine);
    void StopRoutine(const Coroutine& routine);
    void StopRoutinesOf(const Component* owner);
    void Invoke(Component* owner, const std::string& name, float seconds, float period, std::function<void()> call);
    void CancelInvokes(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // Application.
    bool isQuitting() const { return quitting; }
    bool quitRequested() const { return quitAsked; }
    // The first content error met while loading scenes (empty when none): the game exits on it.
    const std::string& contentError() const;
    void RequestQuit() { quitAsked = true; }
    void NotifyPause(bool paused);
    void NotifyFocus(bool focused);
    void NotifyLowMemory();
    // Quit hooks, then static quitting subscribers, then everything is destroyed.
    void Shutdown();
    Event<bool> applicationPaused;
    Event<bool> applicationFocused;
    Event<> applicationQuitting;
    Event<> lowMemory;

    // Calls game code, logging what escapes with the component's type, the hook and the object.
    template <typename F>
    bool Guard(const Object* context, const char* hook, F&& call);

    // Lifecycle, for GameObject and Component.
    void OnComponentAttached(Component* component);
    void OnActiveChanged(GameObject* object, bool wasActive);
    void OnEnabledChanged(Component* component);
    void MoveToScene(GameObject* root, Scene* scene);
    void ActivateTree(GameObject* object);
    int64_t NextSequence() { return ++sequenceCounter; }

private:
    // They reach each other through the runtime.
    friend class ObjectLifecycle;
    friend class SceneOperations;

    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<RuntimeSystem> system;
    };

    void RunFixedSteps();
    void FlushDestroys();
    void LoadProject();

    RuntimeOptions options;
    std::string contentRootPath;
    Clock timeClock;
    std::unique_ptr<ProjectSettings> projectSettings;
    std::unique_ptr<DataFolders> folderSet;
    std::unique_ptr<AssetDatabase> assetDatabase;
    std::unique_ptr<ContentLoader> contentLoader;
    std::unique_ptr<SettingsStore> settingsStore;
    std::unique_ptr<DeviceFacts> deviceFacts;
    DispatchQueue dispatchQueue;
    Random randomSource;
    std::vector<SystemEntry> systems;

    std::unique_ptr<ObjectLifecycle> objectLifecycle;
    std::unique_ptr<SceneOperations> sceneOperations;
    std::unique_ptr<RoutineScheduler> routineScheduler;

    int64_t sequenceCounter = 0;
    bool quitting = false;
    bool quitAsked = false;
    bool shutDown = false;
    Runtime* previous = nullptr;
};

template <typename F>
bool Runtime::Guard(const Object* context, const char* hook, F&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        std::string type = context != nullptr ? context->TypeName() : std::string("?");
        std::string name = context != nullptr && context->IsAlive() ? context->GetName() : std::string("?");
        Log::Exception(std::string(e.what()) + " [" + type + "." + hook + " on '" + name + "']", context);
    } catch (...) {
        std::string type = context != nullptr ? context->TypeName() : std::string("?");
        Log::Exception("unknown exception [" + type + "." + hook + "]", context);
    }
    return false;
}

}  // namespace Engine

#pragma once
// The loaded scenes and the requests that change them: immediate loads at the next frame, asynchronous
// loads with held activation, and unloads, run in request order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/LoadContext.h"
#include "engine/core/Runtime.h"

namespace Engine {

class AsyncOperation;
class Scene;

class SceneOperations {
public:
    explicit SceneOperations(Runtime& runtime);
    ~SceneOperations();
    SceneOperations(const SceneOperations&) = delete;
    SceneOperations& operator=(const SceneOperations&) = delete;

    void LoadScene(int buildIndex, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    Scene* LoadSceneFromJson(const JsonValue& document, const std::string& name, int buildIndex,
                             std::vector<std::string>* errors);
    Scene* CreateScene(const std::string& name, int buildIndex);

    const std::vector<Scene*>& LoadedScenes() const { return loadedScenes; }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* GetSceneByName(const std::string& name) const;
    Scene* activeScene() const { return active; }
    bool SetActiveScene(Scene* scene);
    Scene* survivorScene() const { return survivor.get(); }
    Scene& storageScene() { return *storage; }
    const std::string& contentError() const { return contentFailure; }

    // The frame's step: every immediate load, then one step of the asynchronous queue.
    void RunSceneOperations();
    // Shutdown: unloads every loaded scene.
    void UnloadAll();
    // Frees the scenes and what is left in them.
    void ReleaseScenes();

private:
    struct SceneOperation {
        enum class Kind { Load, Unload } kind = Kind::Load;
        int buildIndex = -1;
        Scene* scene = nullptr;
        LoadSceneMode mode = LoadSceneMode::Additive;
        std::shared_ptr<AsyncOperation> operation;
        bool parsed = false;
        JsonValue document;
        int64_t requestFrame = 0;
    };

    bool AdvanceOperation(SceneOperation& op);
    Scene* ActivateLoadedScene(SceneOperation& op);
    Scene* BuildAndActivate(Scene* scene, const JsonValue& document, const std::string& file,
                            std::vector<std::string>& errors);
    void UnloadNow(Scene* scene);
    Scene* AddLoadedScene(std::unique_ptr<Scene> scene);

    Runtime& runtime;
    std::vector<std::unique_ptr<Scene>> scenes;  // loaded, in load order
    std::vector<Scene*> loadedScenes;
    std::unique_ptr<Scene> survivor;
    std::unique_ptr<Scene> storage;
    Scene* active = nullptr;
    std::vector<SceneOperation> immediateLoads;
    std::vector<SceneOperation> operations;
    int nextSceneHandle = 1;
    std::vector<std::unique_ptr<Scene>> deadScenes;  // kept so stale scene pointers stay readable
    std::string contentFailure;
    bool firstSceneMarked = false;
};

}  // namespace Engine

/*
 * Gives game code scenes and application facts through static functions, with no Runtime to pass
 * around. The functions hold no state of their own, so what they return depends on the runtime
 * that is current when they are called.
 */
#pragma once
// Static view of the current runtime's scenes for game code.
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace Engine {

struct SceneManager {
    // With the default mode the new scene joins those already loaded; Single has to be asked for
    // and unloads them first.
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    static int sceneCount();
    static int sceneCountInBuildSettings();
    static Scene* GetSceneAt(int index);
    static Scene* GetSceneByBuildIndex(int buildIndex);
    static Scene* GetSceneByName(const std::string& name);
    static std::string GetSceneNameByBuildIndex(int buildIndex);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
};

struct Application {
    static bool isQuitting();
    static void Quit();
    // A constant, so code that branches on it takes the playing side in every run.
    static bool isPlaying() { return true; }
    static std::string identifier();
    static std::string version();
    static std::string productName();
    static std::string companyName();
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();
    static std::string temporaryCachePath();
};

}  // namespace Engine

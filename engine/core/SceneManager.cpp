/*
 * Forwards static calls from game code to the current runtime, its project settings and its
 * folders. Nothing is cached here, so each answer reflects the runtime at the time of the call.
 * Most functions go through Runtime::Get, while the two about quitting test Runtime::Current for
 * null and so also work when no runtime exists.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/ProjectSettings.h"

namespace Engine {

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { Runtime::Get().LoadScene(buildIndex, mode); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return Runtime::Get().LoadSceneAsync(buildIndex, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) { return Runtime::Get().UnloadSceneAsync(buildIndex); }
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) { return Runtime::Get().UnloadSceneAsync(scene); }
int SceneManager::sceneCount() { return Runtime::Get().sceneCount(); }
// Counts the entries of the project's build list, whether or not those scenes are loaded.
int SceneManager::sceneCountInBuildSettings() { return Runtime::Get().project().SceneCount(); }
Scene* SceneManager::GetSceneAt(int index) { return Runtime::Get().GetSceneAt(index); }
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) { return Runtime::Get().GetSceneByBuildIndex(buildIndex); }
Scene* SceneManager::GetSceneByName(const std::string& name) { return Runtime::Get().GetSceneByName(name); }
// An index the build list does not have gives an empty string. The name comes from the project
// settings, so the scene need not be loaded.
std::string SceneManager::GetSceneNameByBuildIndex(int buildIndex) {
    const SceneEntry* e = Runtime::Get().project().SceneByIndex(buildIndex);
    return e != nullptr ? e->name : std::string();
}
Scene* SceneManager::GetActiveScene() { return Runtime::Get().activeScene(); }
bool SceneManager::SetActiveScene(Scene* scene) { return Runtime::Get().SetActiveScene(scene); }

// Reads as false when there is no runtime.
bool Application::isQuitting() {
    Runtime* rt = Runtime::Current();
    return rt != nullptr && rt->isQuitting();
}
// Only files a request with the runtime; without one it does nothing.
void Application::Quit() {
    if (Runtime* rt = Runtime::Current()) rt->RequestQuit();
}
std::string Application::identifier() { return Runtime::Get().project().app.identifier; }
std::string Application::version() { return Runtime::Get().project().app.version; }
std::string Application::productName() { return Runtime::Get().project().app.product; }
std::string Application::companyName() { return Runtime::Get().project().app.company; }
std::string Application::persistentDataPath() { return Runtime::Get().folders().DataFolder().string(); }
std::string Application::streamingAssetsPath() { return Runtime::Get().folders().StreamingFolder().string(); }
std::string Application::temporaryCachePath() { return Runtime::Get().folders().CacheFolder().string(); }

}  // namespace Engine

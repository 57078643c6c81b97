/*
 * Steps one engine instance through its frames in a fixed order, tying together clock, objects,
 * scenes, routines and modules. The constructor builds the parts and makes the instance current;
 * Step saves and restores the current pointer, so several runtimes can take turns. Many calls only
 * forward to ObjectLifecycle, SceneOperations or RoutineScheduler, which hold the logic. Shutdown
 * runs the quit hooks and destroys the objects, after which stepping does nothing; the destructor
 * then frees the memory.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/ContentLoader.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectLifecycle.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/RuntimeDefaults.h"
#include "engine/core/SceneOperations.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {
// Not owned, and used without a lock, so it belongs to the game thread. Each runtime remembers the
// one it replaced: with A built before B, destroying B makes A current again, so runtimes must go
// newest first.
Runtime* currentRuntime = nullptr;
}  // namespace

Runtime* Runtime::Current() { return currentRuntime; }

// For code that cannot work without a runtime; Current() returns null in that case instead of
// throwing.
Runtime& Runtime::Get() {
    if (currentRuntime == nullptr) throw std::logic_error("no engine runtime is running");
    return *currentRuntime;
}

// The seed is read from options because opts is already moved from; options is declared before
// randomSource, so it is initialised first.
Runtime::Runtime(RuntimeOptions opts) : options(std::move(opts)), randomSource(options.seed) {
    // Created even when no project is loaded, since the fixed step below is read from it either
    // way.
    projectSettings = std::make_unique<ProjectSettings>();
    previous = currentRuntime;
    // Set before the parts are built, so code they run can already reach this instance.
    currentRuntime = this;
    // The constructing thread becomes the queue's game thread, so build the runtime on the thread
    // that will step it.
    dispatchQueue.SetGameThread(std::this_thread::get_id());
    // A null option falls back to the registered factory, which throws if there is none. The move
    // leaves the option null, so use folderSet from here on.
    folderSet = options.folders ? std::move(options.folders) : RuntimeDefaults::Folders();
    if (!options.contentRoot.empty()) folderSet->SetContentRoot(options.contentRoot);
    // Read back from the folders, so it holds whether the root came from the options or from the
    // folders themselves. LoadProject needs it.
    contentRootPath = folderSet->ContentRoot().string();
    if (!options.dataDir.empty()) {
        folderSet->SetDataFolder(options.dataDir);
    }
    settingsStore = options.settings ? std::move(options.settings) : RuntimeDefaults::Settings();
    deviceFacts = options.device ? std::move(options.device) : RuntimeDefaults::Device();
    assetDatabase = std::make_unique<AssetDatabase>(*this);
    contentLoader = std::make_unique<ContentLoader>(*this);
    objectLifecycle = std::make_unique<ObjectLifecycle>(*this);
    sceneOperations = std::make_unique<SceneOperations>(*this);
    routineScheduler = std::make_unique<RoutineScheduler>(*this);
    if (options.loadProject) LoadProject();
    // Must follow LoadProject, which can change the step.
    timeClock.SetFixedDeltaTime(projectSettings->fixedStep);
    if (options.loadFirstScene) LoadScene(0);
}

// Modules and assets are released by hand while the lifecycle, scene and routine parts still
// exist. Plain member destruction, in reverse order of declaration, would delete those parts
// first.
Runtime::~Runtime() {
    // Returns at once if the game has already shut down.
    Shutdown();
    objectLifecycle->FreeDestroyed();
    sceneOperations->ReleaseScenes();
    systems.clear();
    assetDatabase.reset();
    // If a newer runtime has taken over, it stays current.
    if (currentRuntime == this) currentRuntime = previous;
}

// Throws on either failure: an unreadable file gives its own message, bad settings give all
// collected errors, one per line.
void Runtime::LoadProject() {
    std::string file = ContentPath("build.json");
    JsonFile read = ContentLoader::ReadJsonFile(file);
    if (!read.ok) throw std::runtime_error(read.error);
    std::vector<std::string> errors;
    if (!projectSettings->Load(read.value, file, errors)) {
        std::string all;
        for (auto& e : errors) all += e + "\n";
        throw std::runtime_error(all);
    }
}

// An absolute argument replaces the content root instead of being appended, as the path operator
// defines.
std::string Runtime::ContentPath(const std::string& relative) const {
    return (std::filesystem::path(contentRootPath) / relative).string();
}

// ---- frame loop ----

void Runtime::Step(double realDelta) {
    if (shutDown) return;
    Runtime* saved = currentRuntime;
    currentRuntime = this;
    timeClock.BeginFrame(realDelta);
    Log::SetFrame(timeClock.frameCount());
    // Indexed rather than iterated: a hook may create a module through System(), which grows the
    // vector and would invalidate iterators. The size is read again each turn, so the new module
    // joins the same pass.
    for (size_t i = 0; i < systems.size(); ++i) systems[i].system->BeginFrame();
    sceneOperations->RunSceneOperations();
    objectLifecycle->RunStartPass();
    RunFixedSteps();
    dispatchQueue.Drain();
    objectLifecycle->RunBehaviours(HookUpdate);
    // Comes after the update hooks, so resumed routines see what those hooks changed in this
    // frame.
    routineScheduler->RunRoutines();
    objectLifecycle->RunTimedDestroys();
    for (size_t i = 0; i < systems.size(); ++i) systems[i].system->Animate(timeClock.deltaTime());
    // Comes after Animate, so late hooks can read or override what the modules animated.
    objectLifecycle->RunBehaviours(HookLateUpdate);
    routineScheduler->RunRoutinesFor(WaitRequest::Kind::EndOfFrame);
    // Pending destroys wait until the frame's hooks and routines have run, and the modules'
    // EndFrame sees the result.
    FlushDestroys();
    for (size_t i = 0; i < systems.size(); ++i) systems[i].system->EndFrame();
    currentRuntime = saved;
}

// Stops early when a frame shuts the runtime down.
void Runtime::StepFrames(int frames, double realDelta) {
    for (int i = 0; i < frames && !shutDown; ++i) Step(realDelta);
}

// Rounds to the nearest whole frame: 0.04 seconds at 1/60 is 2.4 frames, plus 0.5 is 2.9, cut to
// 2.
void Runtime::StepSeconds(double seconds, double realDelta) {
    int frames = static_cast<int>(seconds / realDelta + 0.5);
    StepFrames(frames, realDelta);
}

bool Runtime::StepUntil(const std::function<bool()>& done, int maxFrames, double realDelta) {
    for (int i = 0; i < maxFrames && !shutDown; ++i) {
        Step(realDelta);
        if (done()) return true;
    }
    // Covers a limit of zero and a runtime already shut down. When the frames simply run out, the
    // condition is asked twice after the last one, so it should have no side effects.
    return done();
}

// The clock decides how many fixed steps this frame owes, possibly none. In each, hooks run before
// the modules simulate, so their changes count in the same step, and waiting routines resume after
// the simulation.
void Runtime::RunFixedSteps() {
    int steps = timeClock.TakeFixedSteps();
    for (int s = 0; s < steps; ++s) {
        timeClock.EnterFixedStep();
        objectLifecycle->RunBehaviours(HookFixedUpdate);
        for (size_t i = 0; i < systems.size(); ++i) systems[i].system->FixedSimulate(timeClock.fixedDeltaTime());
        routineScheduler->RunRoutinesFor(WaitRequest::Kind::FixedStep);
        timeClock.LeaveFixedStep();
    }
}

// Destroy steps first, then the routines they stopped are dropped, then the memory goes.
void Runtime::FlushDestroys() {
    objectLifecycle->DestroyPending();
    routineScheduler->DropFinished();
    objectLifecycle->FreeDestroyed();
}

// ---- lifecycle ----

void Runtime::OnComponentAttached(Component* c) { objectLifecycle->OnComponentAttached(c); }
void Runtime::OnActiveChanged(GameObject* go, bool wasActive) { objectLifecycle->OnActiveChanged(go, wasActive); }
void Runtime::OnEnabledChanged(Component* c) { objectLifecycle->OnEnabledChanged(c); }
void Runtime::MoveToScene(GameObject* root, Scene* target) { objectLifecycle->MoveToScene(root, target); }
void Runtime::ActivateTree(GameObject* go) { objectLifecycle->ActivateTree(go); }

// ---- objects ----

GameObject* Runtime::CreateGameObject(const std::string& name, Scene* scene) {
    return objectLifecycle->CreateGameObject(name, scene);
}

GameObject* Runtime::Instantiate(const GameObject* original, Transform* parent, bool keepWorld) {
    return objectLifecycle->Instantiate(original, parent, keepWorld);
}

GameObject* Runtime::Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent) {
    return objectLifecycle->Instantiate(original, position, rotation, parent);
}

GameObject* Runtime::CopyTree(const GameObject* original, Scene& into) { return objectLifecycle->CopyTree(original, into); }
void Runtime::Destroy(Object* object) { objectLifecycle->Destroy(object); }
void Runtime::Destroy(Object* object, float seconds) { objectLifecycle->Destroy(object, seconds); }
void Runtime::DestroyImmediate(Object* object) { objectLifecycle->DestroyImmediate(object); }
void Runtime::DontDestroyOnLoad(GameObject* go) { objectLifecycle->DontDestroyOnLoad(go); }

void Runtime::ShiftRoots(const std::vector<GameObject*>& roots, const Vector3& delta) {
    // A NaN or infinite shift would spoil every position it was added to, so it is refused before
    // anything is touched.
    if (!delta.IsFinite()) {
        Log::Warning("ShiftRoots: the shift is not finite; nothing moved");
        return;
    }
    std::vector<Transform*> moved;
    for (GameObject* go : roots) {
        // Null and destroyed entries are skipped without a warning.
        if (go == nullptr || !go->IsAlive()) continue;
        Transform* t = go->transform();
        if (t->parent() != nullptr) {
            // Moving a child as well as its root would shift it twice.
            Log::Warning("ShiftRoots: '" + go->GetName() + "' is not a scene root; skipped", go);
            continue;
        }
        // A root listed twice must still move once.
        if (std::find(moved.begin(), moved.end(), t) == moved.end()) moved.push_back(t);
    }
    if (moved.empty() || delta == Vector3::Zero()) return;
    // A root has no parent, so its local position is its world position: a root at x 1000 shifted
    // by -1000 lands at 0, and its children follow.
    for (Transform* t : moved) t->SetLocalPosition(t->localPosition() + delta);
    // Modules are told after the transforms have moved, and get only the roots that really did.
    for (auto& s : systems) s.system->OnRootsShifted(moved, delta);
}

void Runtime::ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit) const {
    objectLifecycle->ForEachObject(includeInactive, visit);
}

GameObject* Runtime::FindObjectByName(const std::string& name) const { return objectLifecycle->FindObjectByName(name); }
GameObject* Runtime::FindObjectWithTag(const std::string& tag) const { return objectLifecycle->FindObjectWithTag(tag); }

std::vector<GameObject*> Runtime::FindObjectsWithTag(const std::string& tag) const {
    return objectLifecycle->FindObjectsWithTag(tag);
}

// ---- scenes ----

int Runtime::sceneCount() const { return static_cast<int>(sceneOperations->LoadedScenes().size()); }
Scene* Runtime::GetSceneAt(int index) const { return sceneOperations->GetSceneAt(index); }
Scene* Runtime::GetSceneByBuildIndex(int buildIndex) const { return sceneOperations->GetSceneByBuildIndex(buildIndex); }
Scene* Runtime::GetSceneByName(const std::string& name) const { return sceneOperations->GetSceneByName(name); }
Scene* Runtime::activeScene() const { return sceneOperations->activeScene(); }
bool Runtime::SetActiveScene(Scene* scene) { return sceneOperations->SetActiveScene(scene); }
Scene* Runtime::survivorScene() const { return sceneOperations->survivorScene(); }
Scene& Runtime::storageScene() { return sceneOperations->storageScene(); }
const std::string& Runtime::contentError() const { return sceneOperations->contentError(); }

Scene* Runtime::CreateScene(const std::string& name, int buildIndex) { return sceneOperations->CreateScene(name, buildIndex); }

Scene* Runtime::LoadSceneFromJson(const JsonValue& document, const std::string& name, int buildIndex,
                                  std::vector<std::string>* errorsOut) {
    return sceneOperations->LoadSceneFromJson(document, name, buildIndex, errorsOut);
}

void Runtime::LoadScene(int buildIndex, LoadSceneMode mode) { sceneOperations->LoadScene(buildIndex, mode); }

std::shared_ptr<AsyncOperation> Runtime::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return sceneOperations->LoadSceneAsync(buildIndex, mode);
}

std::shared_ptr<AsyncOperation> Runtime::UnloadSceneAsync(int buildIndex) {
    // An index that is not loaded gives a null scene, which is passed on as it is.
    return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}
std::shared_ptr<AsyncOperation> Runtime::UnloadSceneAsync(Scene* scene) { return sceneOperations->UnloadSceneAsync(scene); }

// ---- routines and delayed calls ----

Coroutine Runtime::StartRoutine(Component* owner, Routine routine) {
    return routineScheduler->StartRoutine(owner, std::move(routine));
}

void Runtime::StopRoutine(const Coroutine& routine) { routineScheduler->StopRoutine(routine); }
void Runtime::StopRoutinesOf(const Component* owner) { routineScheduler->StopRoutinesOf(owner); }

void Runtime::Invoke(Component* owner, const std::string& name, float seconds, float period, std::function<void()> call) {
    routineScheduler->Invoke(owner, name, seconds, period, std::move(call));
}

void Runtime::CancelInvokes(const Component* owner, const std::string* name) { routineScheduler->CancelInvokes(owner, name); }

bool Runtime::IsInvoking(const Component* owner, const std::string& name) const {
    return routineScheduler->IsInvoking(owner, name);
}

// ---- application ----

void Runtime::NotifyPause(bool paused) {
    // A copy, because a hook may attach or destroy components and change the list during the loop.
    // The alive check then skips those destroyed by an earlier hook, and Guard keeps one failing
    // hook from stopping the rest.
    std::vector<Component*> snapshot = objectLifecycle->Behaviours();
    for (Component* c : snapshot)
        if (c && c->IsAlive() && c->HasAwoken()) Guard(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
    // Subscribers hear of it after the components.
    applicationPaused.Raise(paused);
}

void Runtime::NotifyFocus(bool focused) {
    // Copied for the same reason as in NotifyPause.
    std::vector<Component*> snapshot = objectLifecycle->Behaviours();
    for (Component* c : snapshot)
        if (c && c->IsAlive() && c->HasAwoken()) Guard(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
    applicationFocused.Raise(focused);
}

void Runtime::NotifyLowMemory() { lowMemory.Raise(); }

void Runtime::Shutdown() {
    // Lets the destructor call this again after an explicit shutdown.
    if (shutDown) return;
    Runtime* saved = currentRuntime;
    currentRuntime = this;
    // Set before the hooks, so isQuitting() is already true inside them.
    quitting = true;
    std::vector<Component*> snapshot = objectLifecycle->Behaviours();
    for (Component* c : snapshot)
        if (c && c->IsAlive() && c->HasAwoken()) Guard(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
    applicationQuitting.Raise();
    // Follows the quit hooks and subscribers, which may still store settings.
    settingsStore->RetryHeldWrites();
    sceneOperations->UnloadAll();
    // Survivors are outside the loaded scenes and need their own pass. The roots are copied
    // because destroying one can change the scene's list.
    std::vector<GameObject*> survivors = survivorScene()->roots;
    for (GameObject* g : survivors)
        if (g->IsAlive()) objectLifecycle->DestroyObjectNow(g);
    // Objects go first, so their destroy hooks can still use the modules. The modules' memory
    // stays until the destructor.
    for (auto& s : systems) s.system->Shutdown();
    // Queued actions are discarded, not run: the objects they might use are already destroyed.
    size_t dropped = dispatchQueue.DropAll();
    if (dropped > 0) Log::Info("Dropped " + std::to_string(dropped) + " queued actions at shutdown");
    routineScheduler->Clear();
    objectLifecycle->Clear();
    // Statics outlive this instance, so they are reset once the hooks that may read them have run.
    StaticsRegistry::ResetAll();
    shutDown = true;
    currentRuntime = saved;
}

}  // namespace Engine

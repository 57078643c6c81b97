#pragma once
// Brings the Firebase SDK up once per run and owns what the other Firebase wrappers need from it: the
// analytics user id, the readiness flag, the ready notices and the queue of calls made before it was ready.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class FirebaseAnalyticsManager;
class FirebaseMessagingManager;
namespace Engine {
class DispatchQueue;
}
namespace Sdk::Firebase {
class Firebase;
struct FirebaseApp;
}

class FirebaseManager : public Engine::Component {
public:
    // The first manager created; none when none is loaded.
    static FirebaseManager* instance();
    // Raised on the game thread: Firebase is ready; the start-up check has ended (once, either way).
    static Engine::Event<>& OnFirebaseInitialised();
    static Engine::Event<>& OnFirebaseInitialisationDone();

    // A registered manager whose start-up succeeded.
    static bool IsInitialised();
    // Deferred until Firebase is ready; dropped once its start-up has ended without success.
    static void AddToInitialiseQueue(std::function<void()> function);
    std::string GetPathFriendlyIdentifier() const;
    // Whole seconds since 1970-01-01 00:00:00 UTC.
    int64_t GetTimestamp() const;
    template <typename T>
    static T* AddComponentIfNotAlreadyAdded(Engine::GameObject* object) {
        if (T* found = object->GetComponent<T>()) return found;
        return object->AddComponent<T>();
    }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Authored.
    bool debugMode = false;
    std::string iosAppStoreId;
    std::string uniqueGameIdentifier = "unique_game_id";

    const std::string& persistantUserId() const { return userId; }
    void SetPersistantUserId(const std::string& id) { userId = id; }
    // Known once the installations service has answered (set on the game thread).
    const std::string& instanceId() const { return installationId; }
    bool isFirstSession() const { return firstSession; }
    bool isInitialised() const;
    std::shared_ptr<Sdk::Firebase::FirebaseApp> app() const;
    FirebaseAnalyticsManager* analyticsManager() const { return analytics.Get(); }
    FirebaseMessagingManager* messagingManager() const { return messaging.Get(); }
    // Deferred calls not yet run.
    static size_t QueuedCalls();

private:
    // What the SDK's threads write: plain values only, everything else goes through the dispatch queue.
    struct StartupState {
        std::mutex appMutex;
        std::shared_ptr<Sdk::Firebase::FirebaseApp> app;
        std::atomic<bool> isInitialised{false};
        std::atomic<bool> hasInitCallbackBeenRan{false};
    };

    void OnReady();
    Engine::Routine RunQueuedFunctions();
    // Step E: queues the start-up-ended notice once.
    static void CallbackInitDone(const std::shared_ptr<StartupState>& state, Engine::DispatchQueue& queue,
                                 bool succeeded);
    static void OnDependencyStatus(const std::shared_ptr<StartupState>& state, Engine::Ref<FirebaseManager> manager,
                                   Engine::DispatchQueue& queue, Sdk::Firebase::Firebase& sdk, int status);

    std::shared_ptr<StartupState> state = std::make_shared<StartupState>();
    std::string userId;
    std::string installationId;
    bool firstSession = false;
    Engine::Ref<FirebaseAnalyticsManager> analytics;
    Engine::Ref<FirebaseMessagingManager> messaging;
};

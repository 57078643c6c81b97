/*
 * Brings the Firebase SDK up by checking its platform dependencies, publishes the outcome to the
 * game thread and then runs the calls that had to wait for it. Awake settles the user id and adds
 * the analytics and messaging components, Start launches the check, and the check's callback
 * writes to a shared StartupState and queues work for the game thread. Of the two static events,
 * one is raised on success and the other when the check has ended either way. The deferred calls
 * are kept outside the component, so they can be added before a manager exists.
 */
#include "game/services/FirebaseManager.h"

#include <chrono>
#include <deque>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/io/Guid.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/FirebaseMessagingManager.h"
#include "sdk/firebase/Firebase.h"

namespace {

// Both events have the same type, so the tag is what gives each its own RuntimeStatic
// instantiation.
struct ReadyTag {};
struct DoneTag {};

Engine::Ref<FirebaseManager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<FirebaseManager>>(); }

// Game thread only, like every caller of the facade.
struct DeferredCalls {
    std::deque<std::function<void()>> queue;
    // The start-up ended without success: deferring would keep calls for nothing.
    bool dropping = false;
};
DeferredCalls& Deferred() { return Engine::RuntimeStatic<DeferredCalls>(); }

// Gives null for 0 and for codes outside 1 to 7, so the caller tests the result before logging it.
const char* StatusError(int status) {
    switch (status) {
        case 1: return "Google Play Services is disabled! Unable to initialise Firebase.";
        case 2: return "Invalid Google Play Services setup! Unable to initialise Firebase.";
        case 3: return "Google Play Services not installed! Unable to initialise Firebase.";
        case 4: return "Google Play Services permission error! Unable to initialise Firebase.";
        case 5: return "Google Play Services update required! Unable to initialise Firebase.";
        case 6: return "Google Play Services is currently updating! Unable to initialise Firebase.";
        case 7: return "Unknown Google Play Services error! Unable to initialise Firebase.";
        default: return nullptr;
    }
}

}  // namespace

FirebaseManager* FirebaseManager::instance() { return Stored().Get(); }

Engine::Event<>& FirebaseManager::OnFirebaseInitialised() { return Engine::RuntimeStatic<Engine::Event<>, ReadyTag>(); }

Engine::Event<>& FirebaseManager::OnFirebaseInitialisationDone() {
    return Engine::RuntimeStatic<Engine::Event<>, DoneTag>();
}

bool FirebaseManager::IsInitialised() {
    FirebaseManager* manager = instance();
    return manager != nullptr && manager->isInitialised();
}

// The acquire pairs with the release store in OnDependencyStatus: a thread that reads true also
// sees what was written before that store.
bool FirebaseManager::isInitialised() const { return state->isInitialised.load(std::memory_order_acquire); }

// Null until start-up has succeeded. After that the pointer is copied under the lock, and the
// caller shares ownership of the app.
std::shared_ptr<Sdk::Firebase::FirebaseApp> FirebaseManager::app() const {
    if (!isInitialised()) return nullptr;
    std::lock_guard lock(state->appMutex);
    return state->app;
}

void FirebaseManager::AddToInitialiseQueue(std::function<void()> function) {
    DeferredCalls& deferred = Deferred();
    // An empty function is refused here, because calling it later in RunQueuedFunctions would
    // throw.
    if (deferred.dropping || !function) return;
    deferred.queue.push_back(std::move(function));
}

size_t FirebaseManager::QueuedCalls() { return Deferred().queue.size(); }

// Works on a copy, so the authored value stays as it is: "a.b.c" gives "a_b_c".
std::string FirebaseManager::GetPathFriendlyIdentifier() const {
    std::string id = uniqueGameIdentifier;
    for (char& c : id)
        if (c == '.') c = '_';
    return id;
}

int64_t FirebaseManager::GetTimestamp() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void FirebaseManager::Awake() {
    // A later manager does not take the place of one that is already registered.
    if (!Stored()) Stored() = this;
    Engine::SettingsStore& settings = Engine::Runtime::Get().settings();
    // A stored id means an earlier run. Without one this is the first session, and the new id is
    // saved at once so that the next run takes this branch.
    if (settings.HasKey("firebase_user_id")) {
        userId = settings.GetString("firebase_user_id");
    } else {
        firstSession = true;
        userId = Engine::Guid::NewV4();
        settings.SetString("firebase_user_id", userId);
    }
    // Added in this order so that the ready notice reaches analytics, then messaging, then this manager.
    analytics = AddComponentIfNotAlreadyAdded<FirebaseAnalyticsManager>(gameObject());
    messaging = AddComponentIfNotAlreadyAdded<FirebaseMessagingManager>(gameObject());
    OnFirebaseInitialised().Subscribe(this, &FirebaseManager::OnReady);
}

void FirebaseManager::OnDestroy() { OnFirebaseInitialised().Unsubscribe(this, &FirebaseManager::OnReady); }

void FirebaseManager::Start() {
    Sdk::Firebase::Firebase& sdk = Sdk::Firebase::Firebase::Get();
    sdk.SetLogLevel(debugMode ? Sdk::Firebase::LogLevel::Verbose : Sdk::Firebase::LogLevel::Error);
    // The callback holds the state by shared pointer and the manager by Ref, so it does not need
    // this component to be alive when the check ends.
    std::shared_ptr<StartupState> shared = state;
    Engine::Ref<FirebaseManager> self(this);
    Engine::DispatchQueue* queue = &Engine::Runtime::Get().dispatch();
    Sdk::Firebase::Firebase* firebase = &sdk;
    // A throw from the call itself counts as a failed start: listeners of the done event still
    // hear of it and the deferred calls are dropped.
    try {
        sdk.CheckAndFixDependenciesAsync([shared, self, queue, firebase](int status) {
            OnDependencyStatus(shared, self, *queue, *firebase, status);
        });
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("Failed to initialise firebase - ") + e.what(), this);
        CallbackInitDone(shared, *queue, false);
    }
}

void FirebaseManager::OnDependencyStatus(const std::shared_ptr<StartupState>& state, Engine::Ref<FirebaseManager> manager,
                                         Engine::DispatchQueue& queue, Sdk::Firebase::Firebase& sdk, int status) {
    // On the SDK's thread: plain values and the dispatch queue only.
    if (status != 0) {
        if (const char* error = StatusError(status)) Engine::Log::Error(error);
        CallbackInitDone(state, queue, false);
        return;
    }
    CallbackInitDone(state, queue, true);
    {
        // The app is stored before the flag is set. In the other order app() could return null to
        // a caller that had already seen the flag true.
        std::lock_guard lock(state->appMutex);
        state->app = sdk.DefaultInstance();
    }
    state->isInitialised.store(true, std::memory_order_release);
    queue.Enqueue([] { OnFirebaseInitialised().Raise(); });
    // Readiness is already announced by now, so a missing installations service costs the instance
    // id and nothing else.
    if (!sdk.HasInstallations()) {
        Engine::Log::Error("Firebase installations instance was null! Failed to get instance id");
        return;
    }
    sdk.GetInstallationIdAsync([queue = &queue, manager](const std::optional<std::string>& id, const std::string& fault) {
        if (!id) {
            Engine::Log::Error("Failed to get instance id, your device may not support firebase - " + fault);
            return;
        }
        Engine::Log::Info("Firebase initialised successfully! Instance id: " + *id);
        // The id is a plain string read by game code, so it is assigned on the game thread, and
        // only if the manager still exists when the job runs.
        queue->Enqueue([manager, value = *id] {
            if (FirebaseManager* m = manager.Get()) m->installationId = value;
        });
    });
}

void FirebaseManager::CallbackInitDone(const std::shared_ptr<StartupState>& state, Engine::DispatchQueue& queue,
                                       bool succeeded) {
    // The exchange returns the old value: the first call gets false and goes on, a later one gets
    // true and leaves. The done event is therefore queued at most once for each state.
    if (state->hasInitCallbackBeenRan.exchange(true)) return;
    queue.Enqueue([succeeded] {
        if (!succeeded) {
            DeferredCalls& deferred = Deferred();
            if (!deferred.queue.empty())
                Engine::Log::Info("Firebase did not start: " + std::to_string(deferred.queue.size()) +
                                  " deferred analytics calls dropped");
            // Cleared on the game thread, since the deque has no lock. Dropping is set before the
            // event below is raised, so a call that a listener adds in response is refused.
            deferred.queue.clear();
            deferred.dropping = true;
        }
        OnFirebaseInitialisationDone().Raise();
    });
}

void FirebaseManager::OnReady() {
    if (debugMode) Engine::Log::Info("Firebase initialised, invoking queued functions..", this);
    // Unsubscribing first keeps a further notice from starting a second run over the queue.
    OnFirebaseInitialised().Unsubscribe(this, &FirebaseManager::OnReady);
    StartCoroutine(RunQueuedFunctions());
}

Engine::Routine FirebaseManager::RunQueuedFunctions() {
    // The one-frame wait lets the other listeners of the ready notice finish before the deferred
    // calls run.
    co_await Engine::NextFrame();
    DeferredCalls& deferred = Deferred();
    while (!deferred.queue.empty()) {
        // Each call is taken off the queue before it runs, so it may add further calls, and these
        // run in the same loop. With A and B queued and A adding C, the order is A, B, C.
        std::function<void()> call = std::move(deferred.queue.front());
        deferred.queue.pop_front();
        call();
    }
}

AERO_TYPE(FirebaseManager, "FirebaseManager", Engine::Component) {
    t.Field("debugMode", &FirebaseManager::debugMode);
    t.Field("iosAppStoreId", &FirebaseManager::iosAppStoreId);
    t.Field("uniqueGameIdentifier", &FirebaseManager::uniqueGameIdentifier);
}

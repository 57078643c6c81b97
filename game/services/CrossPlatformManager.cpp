/*
 * Decides which store the game reports, turns store kinds into readable names and announces the
 * result. Awake registers the first manager and settles the target store; Start then logs the
 * store to analytics and raises the success and finish events, so the target has to be settled by
 * then. The events are runtime statics rather than members, so listeners can subscribe with no
 * manager loaded.
 */
#include "game/services/CrossPlatformManager.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/FirebaseManager.h"

namespace {

// The finish and success events have the same type, so without separate tags they would be one and
// the same static.
struct FinishedTag {};
struct SuccessfulTag {};
struct FailedTag {};

Engine::Ref<CrossPlatformManager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<CrossPlatformManager>>(); }

}  // namespace

CrossPlatformManager* CrossPlatformManager::instance() { return Stored().Get(); }

Engine::Event<>& CrossPlatformManager::OnStoreInitializeFinished() {
    return Engine::RuntimeStatic<Engine::Event<>, FinishedTag>();
}

Engine::Event<>& CrossPlatformManager::OnStoreInitializeSuccessful() {
    return Engine::RuntimeStatic<Engine::Event<>, SuccessfulTag>();
}

Engine::Event<const std::string&>& CrossPlatformManager::OnStoreInitializeFailed() {
    return Engine::RuntimeStatic<Engine::Event<const std::string&>, FailedTag>();
}

StoreKind CrossPlatformManager::GetActiveStore() {
    CrossPlatformManager* manager = instance();
    // Any other target, NotSpecified included, falls through to Google Play.
    if (manager != nullptr && manager->targetAndroidStore == AndroidStoreKind::AmazonAppStore)
        return StoreKind::AmazonAppStore;
    return StoreKind::GooglePlay;
}

std::string CrossPlatformManager::CleanStoreName(StoreKind kind, bool useGenericIfUnknown) {
    switch (kind) {
        case StoreKind::GooglePlay: return "Google Play Store";
        case StoreKind::AmazonAppStore: return "Amazon App Store";
        case StoreKind::MacAppStore: return "Mac App Store";
        case StoreKind::AppleAppStore: return "Apple App Store";
        case StoreKind::WinRT: return "Windows Store";
        default: break;
    }
    if (useGenericIfUnknown) return "App Store";
    // Lower case, then the first letter of each word upper case.
    std::string name = StoreKindName(kind);
    // Every character that is not a letter or digit starts a new word and is itself kept:
    // "some_STORE" becomes "Some_Store". Capitals inside a word do not split it, so "AppStore"
    // becomes "Appstore".
    bool start = true;
    for (char& c : name) {
        // The character functions are undefined for negative values, which a plain char can hold.
        unsigned char u = static_cast<unsigned char>(c);
        c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = !std::isalnum(u);
    }
    return name;
}

std::string CrossPlatformManager::GetCleanStoreName(bool useGenericIfUnknown) {
    return CleanStoreName(GetActiveStore(), useGenericIfUnknown);
}

std::string CrossPlatformManager::GetUniversalPackageName() {
    FirebaseManager* firebase = FirebaseManager::instance();
    return firebase != nullptr ? firebase->uniqueGameIdentifier : std::string();
}

void CrossPlatformManager::Awake() {
    // A second manager does not take over while the first lives, and the static getters go on
    // reading the first one's target.
    if (!Stored()) Stored() = this;
    // A device profile naming the Amazon store stands for an Amazon build.
    if (Engine::Runtime::Get().device().StoreName() == "AmazonAppStore")
        targetAndroidStore = AndroidStoreKind::AmazonAppStore;
}

void CrossPlatformManager::Start() { OnInitialized(); }

void CrossPlatformManager::OnInitialized() {
    // Set before the events are raised, so a listener asking hasInitialized() gets true.
    initialized = true;
    // The store comes from the registered manager, which need not be this one.
    std::string store = StoreKindName(GetActiveStore());
    FirebaseAnalyticsManager::LogEvent(ZumbrelEventCategory::ZumbrelScripts::APP_STORE(), store);
    FirebaseAnalyticsManager::SetUserProperty("app_store", store);
    OnStoreInitializeSuccessful().Raise();
    OnStoreInitializeFinished().Raise();
}

// Leaves the initialized flag as it was. The finish event follows on this path as well, so a
// listener that only needs the end of start-up can use that one alone.
void CrossPlatformManager::OnInitializeFailed(const std::string& error) {
    Engine::Log::Error("Store Initialization Failed - " + error, this);
    OnStoreInitializeFailed().Raise(error);
    OnStoreInitializeFinished().Raise();
}

// The values skip 2, so a name's place in this list is not its number.
AERO_ENUM(AndroidStoreKind, {{"GooglePlay", 0}, {"AmazonAppStore", 1}, {"NotSpecified", 3}});

AERO_TYPE(CrossPlatformManager, "CrossPlatformManager", Engine::Component) {
    t.Field("targetAndroidStore", &CrossPlatformManager::targetAndroidStore);
}

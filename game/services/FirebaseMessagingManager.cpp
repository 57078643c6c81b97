/*
 * Subscribes to and unsubscribes from push topics, and follows the link of a push opened from the
 * system tray by quitting the game and opening it on the way out. Requests wait in
 * FirebaseManager's queue until the SDK is up, and their results come back through static events
 * whose handlers here store the state and log. Tokens and messages are brought to the game thread;
 * a message must then pass checks on how it was opened, its sender, its store and its url. The
 * result events carry no topic, so members hold the topic of the request in progress.
 */
#include "game/services/FirebaseMessagingManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/core/UrlOpener.h"
#include "engine/device/DeviceInfo.h"
#include "game/services/ClickLockManager.h"
#include "game/services/CrossPlatformManager.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/FirebaseManager.h"
#include "sdk/firebase/Firebase.h"

namespace {

// The complete events share one type and the failed events another, so these tags are what keeps
// the events of each pair apart.
struct SubscribeDoneTag {};
struct UnsubscribeDoneTag {};
struct SubscribeFailedTag {};
struct UnsubscribeFailedTag {};

// Serves both the subscription made at start-up and the sender check, so the two stay in step.
constexpr const char* Topic = "REMOTE_CONFIG";

// The parameter is unsigned char because tolower is undefined for the negative values that a plain
// char can hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One settings key per topic: "main" gives "firebase_messaging_state_main".
std::string StateKey(const std::string& topic) {
    return std::string(FirebaseMessagingManager::PREF_MESSAGING_STATE) + "_" + topic;
}

// Null when no manager is registered, so callers test the result.
FirebaseMessagingManager* Messaging() {
    FirebaseManager* manager = FirebaseManager::instance();
    return manager != nullptr ? manager->messagingManager() : nullptr;
}

// The task's result reaches game code through the dispatch queue.
void TopicRequest(bool subscribe, const std::string& topic) {
    // Fetched on the calling thread, so the task's callback needs nothing but this pointer on
    // whatever thread it runs.
    Engine::DispatchQueue* queue = &Engine::Runtime::Get().dispatch();
    auto done = [queue, subscribe](Sdk::Firebase::TaskStatus status, const std::string& error) {
        // The error is captured by value, as the reference may no longer be valid when the queued
        // job runs.
        queue->Enqueue([subscribe, status, error] {
            using Sdk::Firebase::TaskStatus;
            auto& failed = subscribe ? FirebaseMessagingManager::OnSubscribeActionFailed()
                                     : FirebaseMessagingManager::OnUnsubscribeActionFailed();
            // Faulted and cancelled tasks both end in the failed event, told apart by the text. A
            // status other than these two counts as completion.
            if (status == TaskStatus::Faulted)
                failed.Raise("Failed with error: " + error);
            else if (status == TaskStatus::Cancelled)
                failed.Raise("Cancelled");
            else if (subscribe)
                FirebaseMessagingManager::OnSubscribeActionComplete().Raise();
            else
                FirebaseMessagingManager::OnUnsubscribeActionComplete().Raise();
        });
    };
    Sdk::Firebase::Firebase& sdk = Sdk::Firebase::Firebase::Get();
    if (subscribe)
        sdk.Subscribe(topic, done);
    else
        sdk.Unsubscribe(topic, done);
}

}  // namespace

Engine::Event<>& FirebaseMessagingManager::OnSubscribeActionComplete() {
    return Engine::RuntimeStatic<Engine::Event<>, SubscribeDoneTag>();
}
Engine::Event<>& FirebaseMessagingManager::OnUnsubscribeActionComplete() {
    return Engine::RuntimeStatic<Engine::Event<>, UnsubscribeDoneTag>();
}
Engine::Event<const std::string&>& FirebaseMessagingManager::OnSubscribeActionFailed() {
    return Engine::RuntimeStatic<Engine::Event<const std::string&>, SubscribeFailedTag>();
}
Engine::Event<const std::string&>& FirebaseMessagingManager::OnUnsubscribeActionFailed() {
    return Engine::RuntimeStatic<Engine::Event<const std::string&>, UnsubscribeFailedTag>();
}

void FirebaseMessagingManager::Subscribe(const std::string& topic) {
    if (!FirebaseManager::IsInitialised()) {
        // The lambda keeps its own copy of the topic and enters this method again once Firebase is
        // ready. If start-up has failed, the queue discards it and no result event follows.
        FirebaseManager::AddToInitialiseQueue([topic] { Subscribe(topic); });
        return;
    }
    // Set before the request goes out, because the result handlers read it to know which topic
    // they are dealing with.
    if (FirebaseMessagingManager* messaging = Messaging()) messaging->activeSubscribeTopic = topic;
    TopicRequest(true, topic);
}

// Works as Subscribe does but records the topic in its own member, so a subscribe in progress
// keeps its name.
void FirebaseMessagingManager::Unsubscribe(const std::string& topic) {
    if (!FirebaseManager::IsInitialised()) {
        FirebaseManager::AddToInitialiseQueue([topic] { Unsubscribe(topic); });
        return;
    }
    if (FirebaseMessagingManager* messaging = Messaging()) messaging->activeUnsubscribeTopic = topic;
    TopicRequest(false, topic);
}

bool FirebaseMessagingManager::IsSubscribed(const std::string& topic) {
    return Engine::Runtime::Get().settings().GetInt(StateKey(topic), 1) == 1;
}

void FirebaseMessagingManager::Awake() {
    FirebaseManager::OnFirebaseInitialised().Subscribe(this, &FirebaseMessagingManager::OnFirebaseInitialised);
    Engine::SettingsStore& settings = Engine::Runtime::Get().settings();
    // Written only when absent, so a 0 stored by an earlier unsubscribe survives a restart.
    if (!settings.HasKey(StateKey("main"))) settings.SetInt(StateKey("main"), 1);
    OnSubscribeActionComplete().Subscribe(this, &FirebaseMessagingManager::OnSubscribeComplete);
    OnSubscribeActionFailed().Subscribe(this, &FirebaseMessagingManager::OnSubscribeFailed);
    OnUnsubscribeActionComplete().Subscribe(this, &FirebaseMessagingManager::OnUnsubscribeComplete);
    OnUnsubscribeActionFailed().Subscribe(this, &FirebaseMessagingManager::OnUnsubscribeFailed);
}

// The events are static and outlive this component. A subscription from Awake left in place would
// have a later notice call a destroyed object.
void FirebaseMessagingManager::OnDestroy() {
    FirebaseManager::OnFirebaseInitialised().Unsubscribe(this, &FirebaseMessagingManager::OnFirebaseInitialised);
    OnSubscribeActionComplete().Unsubscribe(this, &FirebaseMessagingManager::OnSubscribeComplete);
    OnSubscribeActionFailed().Unsubscribe(this, &FirebaseMessagingManager::OnSubscribeFailed);
    OnUnsubscribeActionComplete().Unsubscribe(this, &FirebaseMessagingManager::OnUnsubscribeComplete);
    OnUnsubscribeActionFailed().Unsubscribe(this, &FirebaseMessagingManager::OnUnsubscribeFailed);
}

void FirebaseMessagingManager::OnFirebaseInitialised() {
    Engine::Runtime& rt = Engine::Runtime::Get();
    Sdk::Firebase::Firebase& sdk = Sdk::Firebase::Firebase::Get();
    // The listeners hold a Ref and not a bare pointer, since the SDK may call them after this
    // component has gone.
    Engine::Ref<FirebaseMessagingManager> self(this);
    Engine::DispatchQueue* queue = &rt.dispatch();
    // The SDK may raise its notices on any thread: they reach this component on the game thread.
    sdk.AddTokenListener([self, queue](const std::string& token) {
        auto handle = [self, token] {
            // Tested when the handler runs and not when it is queued, because the component may be
            // destroyed in between.
            if (self) self->OnTokenReceived(token);
        };
        // A notice already on the game thread is handled at once; others wait for the queue.
        if (queue->IsGameThread()) handle();
        else queue->Enqueue(handle);
    });
    sdk.AddMessageListener([self, queue](const Sdk::Firebase::FirebaseMessage& message) {
        auto handle = [self, message] {
            if (self) self->OnMessageReceived(message);
        };
        if (queue->IsGameThread()) handle();
        else queue->Enqueue(handle);
    });
    // A second ready notice would add both listeners again and have each push handled twice.
    FirebaseManager::OnFirebaseInitialised().Unsubscribe(this, &FirebaseMessagingManager::OnFirebaseInitialised);
    // The readiness flag is set before the notice is queued, so this request normally goes
    // straight to the SDK.
    Subscribe(Topic);
}

void FirebaseMessagingManager::OnSubscribeComplete() {
    // The stored state changes when the service has confirmed the request, not when it is made.
    Engine::Runtime::Get().settings().SetInt(StateKey(activeSubscribeTopic), 1);
    Engine::Log::Info("Subscribed to topic: " + activeSubscribeTopic, this);
}

// Leaves the stored state alone, so IsSubscribed gives the same answer as before the attempt.
void FirebaseMessagingManager::OnSubscribeFailed(const std::string& error) {
    Engine::Log::Error("Failed to subscribe to topic: " + activeSubscribeTopic + " - Error: " + error, this);
    FirebaseAnalyticsManager::LogError("Subscribe - " + error);
}

void FirebaseMessagingManager::OnUnsubscribeComplete() {
    Engine::Runtime::Get().settings().SetInt(StateKey(activeUnsubscribeTopic), 0);
    Engine::Log::Info("Unsubscribed from topic: " + activeUnsubscribeTopic, this);
}

void FirebaseMessagingManager::OnUnsubscribeFailed(const std::string& error) {
    Engine::Log::Error("Failed to unsubscribe from topic: " + activeUnsubscribeTopic + " - Error: " + error, this);
    FirebaseAnalyticsManager::LogError("Unsubscribe - " + error);
}

void FirebaseMessagingManager::OnTokenReceived(const std::string& token) {
    registrationToken = token;
    // The token addresses this device: it is never written out.
    Engine::Log::Info("Received a messaging registration token", this);
}

// Whole, case-sensitive comparison. The topic arrives as "/topics/REMOTE_CONFIG"; with an empty
// list no other sender is accepted.
bool FirebaseMessagingManager::IsAllowedSender(const std::string& from) const {
    if (from == std::string("/topics/") + Topic) return true;
    return std::find(allowedSenders.begin(), allowedSenders.end(), from) != allowedSenders.end();
}

// Cuts the host out of the lower-cased url and looks for it in the list. When the text after an
// https prefix is "Shop.Test:443/app", start is 8, end is 21, the authority is "shop.test:443" and
// the host is "shop.test".
bool FirebaseMessagingManager::IsAllowedUrl(const std::string& url) const {
    std::string lower = Lower(url);
    size_t start;
    // With position 0, rfind tests for a prefix and searches no further. The numbers 8 and 7 are
    // the lengths of the two prefixes.
    if (lower.rfind("https://", 0) == 0) start = 8;
    else if (lower.rfind("http://", 0) == 0) start = 7;
    else return false;
    // The authority ends at the first slash, question mark or hash, or at the end of the url when
    // there is none.
    size_t end = lower.find_first_of("/?#", start);
    std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A user part ("host@elsewhere") would send the player to another host than the one it names.
    if (authority.find('@') != std::string::npos || authority.find('\\') != std::string::npos) return false;
    // Drops the port. Without a colon, find gives npos and the whole authority is kept.
    std::string host = authority.substr(0, authority.find(':'));
    if (host.empty()) return false;
    return std::any_of(allowedUrlHosts.begin(), allowedUrlHosts.end(),
                       [&](const std::string& allowed) { return Lower(allowed) == host; });
}

void FirebaseMessagingManager::OnMessageReceived(const Sdk::Firebase::FirebaseMessage& message) {
    Engine::Log::Info("Received message from " + message.From, this);
    if (!message.NotificationOpened) {
        Engine::Log::Info("Message wasn't opened via system tray.. ignoring", this);
        return;
    }
    Engine::Log::Info("Message was opened via system tray!", this);
    if (!IsAllowedSender(message.From)) {
        Engine::Log::Info("Message sender is not one this app follows, ignoring..", this);
        return;
    }
    auto store = message.Data.find("store");
    bool android = Engine::Runtime::Get().device().IsAndroid();
    // A device that is not Android is taken to have Apple's store as its main one.
    StoreKind mainStore = android ? StoreKind::GooglePlay : StoreKind::AppleAppStore;
    // A "store" value of "all", in upper or lower case, reaches every install. Otherwise the
    // active store must be the platform's main one, whatever the value says: an Android install
    // from another store accepts "ALL" and ignores "google".
    bool targeted = (store != message.Data.end() && Lower(store->second) == "all") ||
                    CrossPlatformManager::GetActiveStore() == mainStore;
    if (!targeted) {
        Engine::Log::Info("Message not targeting this store, ignoring..", this);
        return;
    }
    Engine::Log::Info("Message was targetting this app store!", this);
    auto url = message.Data.find("url");
    if (url != message.Data.end()) {
        // Checked before the overlay and the quit request, so a rejected link leaves the game
        // running as it was.
        if (!IsAllowedUrl(url->second)) {
            Engine::Log::Warning("Message url rejected: " + url->second, this);
            return;
        }
        if (ClickLockManager* overlay = ClickLockManager::Instance())
            overlay->ShowClickLock("Launching App Store", true, true, false, false, true);
        // OpenPendingURL reads this while the application quits, so the url and the subscription
        // must both be in place before RequestQuit.
        pendingURL = url->second;
        Engine::Log::Info("Message opening url: " + pendingURL, this);
        Engine::Runtime& rt = Engine::Runtime::Get();
        rt.applicationQuitting.Subscribe(this, &FirebaseMessagingManager::OpenPendingURL);
        rt.RequestQuit();
        return;
    }
    Engine::Log::Info("Message didn't have url data set!", this);
    Engine::Log::Info("Dumping the data dictionary:", this);
    for (const auto& [key, value] : message.Data)
        Engine::Log::Info("Data dump: KEY[" + key + "] VALUE[" + value + "]", this);
}

void FirebaseMessagingManager::OpenPendingURL() { Engine::UrlOpener::OpenURL(pendingURL); }

// Authored data fills both lists. Left empty, they let no url through and accept the topic as the
// only sender.
AERO_TYPE(FirebaseMessagingManager, "FirebaseMessagingManager", Engine::Component) {
    t.Field("allowedUrlHosts", &FirebaseMessagingManager::allowedUrlHosts);
    t.Field("allowedSenders", &FirebaseMessagingManager::allowedSenders);
}

#pragma once
// Push messaging: subscribes the app to its topic, keeps the subscription state in the stored settings, and
// follows a store link of a push the player opened from the tray, leaving the game for the store page.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Sdk::Firebase {
struct FirebaseMessage;
}

class FirebaseMessagingManager : public Engine::Component {
public:
    static constexpr const char* PREF_MESSAGING_STATE = "firebase_messaging_state";

    static Engine::Event<>& OnSubscribeActionComplete();
    static Engine::Event<>& OnUnsubscribeActionComplete();
    static Engine::Event<const std::string&>& OnSubscribeActionFailed();
    static Engine::Event<const std::string&>& OnUnsubscribeActionFailed();

    // Deferred until Firebase is ready.
    static void Subscribe(const std::string& topic);
    static void Unsubscribe(const std::string& topic);
    // True unless a result stored 0 for the topic.
    static bool IsSubscribed(const std::string& topic);

    void Awake() override;
    void OnDestroy() override;
    void OnFirebaseInitialised();
    void OnSubscribeComplete();
    void OnSubscribeFailed(const std::string& error);
    void OnUnsubscribeComplete();
    void OnUnsubscribeFailed(const std::string& error);
    void OnTokenReceived(const std::string& token);
    // Game thread; notices from the SDK's threads are moved here first.
    void OnMessageReceived(const Sdk::Firebase::FirebaseMessage& message);
    void OpenPendingURL();
    // http or https, no user part, and a host on `allowedUrlHosts`.
    bool IsAllowedUrl(const std::string& url) const;

    // Authored: the hosts a push link may open, and the senders besides the topic whose pushes act.
    std::vector<std::string> allowedUrlHosts;
    std::vector<std::string> allowedSenders;

    std::string registrationToken;
    std::string activeSubscribeTopic;
    std::string activeUnsubscribeTopic;
    std::string pendingURL;

private:
    bool IsAllowedSender(const std::string& from) const;
};

#pragma once
// Stand-in for the Firebase SDK: the dependency check, log level, default app, Installations, Analytics,
// Crashlytics and Cloud Messaging. Every call is recorded in order; asynchronous answers come later, by
// default on the SDK's own thread, so callers move their work to the game thread themselves.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/StandIn.h"
#include "sdk/firebase/FirebaseScript.h"
#include "sdk/firebase/FirebaseTypes.h"

namespace Engine {
class Runtime;
}

namespace Sdk::Firebase {

class Firebase : public StandIn {
public:
    using CheckContinuation = std::function<void(DependencyStatus status)>;
    // The id, or the fault's message.
    using IdContinuation = std::function<void(const std::optional<std::string>& id, const std::string& fault)>;
    using TaskContinuation = std::function<void(TaskStatus status, const std::string& error)>;
    using TokenListener = std::function<void(const std::string& token)>;
    using MessageListener = std::function<void(const FirebaseMessage& message)>;

    explicit Firebase(Engine::Runtime& runtime);
    static Firebase& Get();

    // Throws std::runtime_error when the script says starting it fails.
    void CheckAndFixDependenciesAsync(CheckContinuation continuation);
    void SetLogLevel(LogLevel level);
    std::shared_ptr<FirebaseApp> DefaultInstance();
    // Whether the installations service exists (null on some devices).
    bool HasInstallations();
    void GetInstallationIdAsync(IdContinuation continuation);

    // Analytics.
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
    void LogEvent(const std::string& name, const std::string& parameter, double value);
    void LogEvent(const std::string& name, const std::string& parameter, int64_t value);
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserId(const std::string& id);
    void SetAnalyticsCollectionEnabled(bool enabled);
    // Crashlytics.
    void CrashlyticsLog(const std::string& message);
    void CrashlyticsLogException(const std::string& what);
    void SetCustomKey(const std::string& key, const std::string& value);
    void CrashlyticsSetUserId(const std::string& id);
    void SetCrashlyticsCollectionEnabled(bool enabled);
    // Messaging.
    void Subscribe(const std::string& topic, TaskContinuation continuation);
    void Unsubscribe(const std::string& topic, TaskContinuation continuation);
    void AddTokenListener(TokenListener listener);
    void AddMessageListener(MessageListener listener);
    // Raises a notice now on the calling thread (tests pick the thread).
    void RaiseToken(const std::string& token);
    void RaiseMessage(const FirebaseMessage& message);

    FirebaseScript script;
    static bool ReadProfile(const Engine::JsonValue& json, FirebaseScript& into, std::string& error);

    int CheckCount() const { return checks; }

private:
    void TopicRequest(const char* call, const std::string& topic, TaskContinuation continuation);

    std::mutex listenerMutex;
    std::vector<TokenListener> tokenListeners;
    std::vector<MessageListener> messageListeners;
    std::shared_ptr<FirebaseApp> app;
    int checks = 0;
};

}  // namespace Sdk::Firebase

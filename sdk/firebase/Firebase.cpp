/*
 * Answers Firebase calls from a script, recording each request and handing most asynchronous
 * answers to the scheduler. The constructor lays the device profile's settings over the script's
 * defaults, and ReadProfile with its helpers checks that JSON member by member. A request copies
 * its answer out of the script when it is made, so a later script change does not alter one under
 * way. One mutex guards both listener lists and the default app, and it is released before
 * listeners run. The first listener of each kind sets the scripted token or messages going.
 */
#include "sdk/firebase/Firebase.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"

namespace Sdk::Firebase {
namespace {

// Writes out only when the JSON gives a timing, so a refused value leaves the earlier one in
// place. ReadDelivery follows the same rule.
bool ReadTiming(const Engine::JsonValue& json, Timing& out, std::string& error) {
    auto t = Timing::FromJson(json, error);
    if (t) out = *t;
    return t.has_value();
}

bool ReadDelivery(const Engine::JsonValue& json, Delivery& out, std::string& error) {
    auto d = DeliveryFromJson(json, error);
    if (d) out = *d;
    return d.has_value();
}

// Changes only the members the JSON names, so the caller chooses the defaults by what it puts in
// out beforehand. On a false return, members read before the bad one stay changed.
bool ReadTopicAnswer(const Engine::JsonValue& json, TopicAnswer& out, std::string& error) {
    if (!json.is_object()) {
        error = "must be {\"status\": ..., \"error\": ..., \"delay\": ..., \"thread\": ...}";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        std::string inner;
        bool ok = true;
        if (key == "status") {
            std::string s = value.is_string() ? value.get<std::string>() : "";
            ok = s == "completed" || s == "cancelled" || s == "faulted";
            if (ok)
                out.status = s == "completed" ? TaskStatus::Completed
                             : s == "cancelled" ? TaskStatus::Cancelled
                                                : TaskStatus::Faulted;
            else
                inner = "must be \"completed\", \"cancelled\" or \"faulted\"";
        } else if (key == "error") {
            ok = value.is_string();
            if (ok) out.error = value.get<std::string>();
            else inner = "must be a text";
        } else if (key == "delay") {
            ok = ReadTiming(value, out.timing, inner);
        } else if (key == "thread") {
            ok = ReadDelivery(value, out.delivery, inner);
        } else {
            error = "has an unknown member \"" + key + "\" (known: status, error, delay, thread)";
            return false;
        }
        if (!ok) {
            // Error texts grow from the inside outwards, each level adding its prefix: a wrong
            // status in the second list entry reaches the profile's reader as "subscribe" entry 2
            // "status" must be "completed", "cancelled" or "faulted".
            error = "\"" + key + "\" " + inner;
            return false;
        }
    }
    return true;
}

// Reads one scripted push. Members left out keep what out already holds, which for ReadProfile's
// fresh ScriptedMessage means at once, on the worker.
bool ReadMessage(const Engine::JsonValue& json, ScriptedMessage& out, std::string& error) {
    if (!json.is_object()) {
        error = "must be a message object";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        std::string inner;
        bool ok = true;
        if (key == "from") {
            ok = value.is_string();
            if (ok) out.message.From = value.get<std::string>();
            else inner = "must be a text";
        } else if (key == "opened") {
            ok = value.is_boolean();
            if (ok) out.message.NotificationOpened = value.get<bool>();
            else inner = "must be true or false";
        } else if (key == "data") {
            ok = value.is_object();
            if (ok)
                for (const auto& [k, v] : value.items()) {
                    // Message data maps text to text, so the number 5 has to be written as "5".
                    // The first value of another kind ends the loop and fails the whole message.
                    if (!v.is_string()) {
                        ok = false;
                        break;
                    }
                    out.message.Data[k] = v.get<std::string>();
                }
            if (!ok) inner = "must map keys to texts";
        } else if (key == "delay") {
            ok = ReadTiming(value, out.timing, inner);
        } else if (key == "thread") {
            ok = ReadDelivery(value, out.delivery, inner);
        } else {
            error = "has an unknown member \"" + key + "\"";
            return false;
        }
        if (!ok) {
            error = "\"" + key + "\" " + inner;
            return false;
        }
    }
    return true;
}

Engine::JsonValue DataJson(const std::map<std::string, std::string>& data) {
    // Starts as an object because a default-built JSON value is null: an empty map has to be
    // recorded as {}.
    Engine::JsonValue json = Engine::JsonValue::object();
    for (const auto& [k, v] : data) json[k] = v;
    return json;
}

}  // namespace

Firebase::Firebase(Engine::Runtime& runtime) : StandIn(runtime, "firebase") {
    ReadProfileInto(runtime.device().Profile().firebase, script, &ReadProfile);
}

Firebase& Firebase::Get() { return Engine::Runtime::Get().System<Firebase>(); }

// Members the profile does not name keep their present value in into. Values are stored while the
// loop runs, so a false return can leave into partly updated.
bool Firebase::ReadProfile(const Engine::JsonValue& json, FirebaseScript& into, std::string& error) {
    static const char* const known[] = {"status", "delay",     "thread", "throwOnStart",
                                        "installations", "subscribe", "token",  "messages"};
    if (!IsObjectOf(json, known, error)) return false;
    for (const auto& [key, value] : json.items()) {
        std::string inner;
        bool ok = true;
        if (key == "status") {
            // A number with a fraction part, even 0.0, is refused. The range is left open because
            // DependencyStatus is a plain int that may carry values beyond 7.
            ok = value.is_number_integer();
            if (ok) into.status = value.get<int>();
            else inner = "must be a whole number (0 available, 1 to 7 the failures)";
        } else if (key == "delay") {
            ok = ReadTiming(value, into.checkTiming, inner);
        } else if (key == "thread") {
            ok = ReadDelivery(value, into.checkDelivery, inner);
        } else if (key == "throwOnStart") {
            ok = value.is_string();
            if (ok) into.throwOnStart = value.get<std::string>();
            else inner = "must be the exception's message";
        } else if (key == "installations") {
            // The lookup is made for objects only, so both pointers are null for text. The size
            // tests below then demand a single member: {"id": "a", "fault": "b"} is refused, as it
            // would not say which answer is meant.
            const auto* id = value.is_object() ? Engine::Json::Find(value, "id") : nullptr;
            const auto* fault = value.is_object() ? Engine::Json::Find(value, "fault") : nullptr;
            if (value.is_string() && value.get<std::string>() == "none") {
                into.hasInstallations = false;
            } else if (id != nullptr && id->is_string() && value.size() == 1) {
                into.installationId = id->get<std::string>();
            } else if (fault != nullptr && fault->is_string() && value.size() == 1) {
                into.installationFault = fault->get<std::string>();
            } else {
                ok = false;
                inner = "must be \"none\", {\"id\": \"...\"} or {\"fault\": \"...\"}";
            }
        } else if (key == "subscribe") {
            if (value.is_array()) {
                std::deque<TopicAnswer> answers;
                for (size_t i = 0; ok && i < value.size(); ++i) {
                    // Each entry starts as a copy of the default topic answer, so {"status":
                    // "faulted"} changes the status and keeps the default's delay and thread.
                    TopicAnswer a = into.topic;
                    ok = ReadTopicAnswer(value[i], a, inner);
                    if (!ok) inner = "entry " + std::to_string(i + 1) + " " + inner;
                    answers.push_back(a);
                }
                // The queue is replaced as a whole, and only once every entry has been read; a bad
                // entry leaves the earlier queue untouched.
                if (ok) into.topics = std::move(answers);
            } else {
                ok = ReadTopicAnswer(value, into.topic, inner);
            }
        } else if (key == "token") {
            ok = value.is_string() || value.is_null();
            // JSON null clears the token, and AddTokenListener then schedules nothing. Leaving the
            // member out keeps the script's default token instead.
            if (ok) into.token = value.is_null() ? std::nullopt : std::optional<std::string>(value.get<std::string>());
            else inner = "must be a text or null";
        } else {
            // This branch takes whatever key the ones above did not, so it relies on the known
            // list: a name added there without its own branch would be read as messages.
            ok = value.is_array();
            if (!ok) inner = "must be a list of messages";
            std::vector<ScriptedMessage> messages;
            for (size_t i = 0; ok && i < value.size(); ++i) {
                ScriptedMessage m;
                ok = ReadMessage(value[i], m, inner);
                if (!ok) inner = "entry " + std::to_string(i + 1) + " " + inner;
                messages.push_back(std::move(m));
            }
            if (ok) into.messages = std::move(messages);
        }
        if (!ok) {
            error = "\"" + key + "\" " + inner;
            return false;
        }
    }
    return true;
}

// Has two ways to fail: a scripted exception leaves this call at once and the continuation never
// runs, while a non-zero status arrives later through the continuation.
void Firebase::CheckAndFixDependenciesAsync(CheckContinuation continuation) {
    // Counted and recorded ahead of the throw, so CheckCount includes attempts that failed to
    // start.
    ++checks;
    Record("CheckAndFixDependenciesAsync");
    if (script.throwOnStart) {
        Record("CheckAndFixDependenciesAsync.threw", {{"message", *script.throwOnStart}});
        throw std::runtime_error(*script.throwOnStart);
    }
    // Taken now rather than inside the lambda, which runs later and possibly on the worker thread.
    DependencyStatus status = script.status;
    scheduler.Schedule("Check", script.checkTiming, script.checkDelivery,
                       [this, status, done = std::move(continuation)](const Stamp& stamp) {
                           Record("CheckAndFixDependenciesAsync.done", {{"status", status}}, stamp);
                           if (done) done(status);
                       });
}

void Firebase::SetLogLevel(LogLevel level) { Record("SetLogLevel", {{"level", LogLevelName(level)}}); }

std::shared_ptr<FirebaseApp> Firebase::DefaultInstance() {
    Record("DefaultInstance");
    // Creation happens under the lock so that two threads asking at the same moment share one app
    // instead of each making its own.
    std::lock_guard lock(listenerMutex);
    if (!app) app = std::make_shared<FirebaseApp>();
    return app;
}

bool Firebase::HasInstallations() {
    Record("Installations.DefaultInstance", {{"present", script.hasInstallations}});
    return script.hasInstallations;
}

void Firebase::GetInstallationIdAsync(IdContinuation continuation) {
    Record("Installations.GetIdAsync");
    std::optional<std::string> id;
    // A scripted fault wins over the id. The continuation tells them apart by the optional: it is
    // empty for a fault, with the message in the second argument.
    if (!script.installationFault) id = script.installationId;
    std::string fault = script.installationFault.value_or("");
    // Off the game thread the continuation runs before this call returns, so a caller there must
    // not hold a lock that its continuation also takes. On the game thread the answer goes through
    // the scheduler to the worker.
    if (!runtime.dispatch().IsGameThread()) {
        // Asked from the SDK's own thread (the start-up continuation): it answers there.
        Record("Installations.GetIdAsync.done", id ? Engine::JsonValue{{"id", *id}} : Engine::JsonValue{{"fault", fault}});
        if (continuation) continuation(id, fault);
        return;
    }
    scheduler.Schedule("InstallationId", Timing::AtOnce(), Delivery::Worker,
                       [this, id, fault, done = std::move(continuation)](const Stamp& stamp) {
                           Engine::JsonValue args = id ? Engine::JsonValue{{"id", *id}} : Engine::JsonValue{{"fault", fault}};
                           Record("Installations.GetIdAsync.done", std::move(args), stamp);
                           if (done) done(id, fault);
                       });
}

void Firebase::LogEvent(const std::string& name) { Record("Analytics.LogEvent", {{"name", name}}); }

void Firebase::LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
    Record("Analytics.LogEvent", {{"name", name}, {"parameter", parameter}, {"string", value}});
}

// With this overload and the int64_t one side by side, a plain int argument is ambiguous and does
// not compile; cast it to the type wanted. The type also picks the recorded key, "double" or
// "long".
void Firebase::LogEvent(const std::string& name, const std::string& parameter, double value) {
    Record("Analytics.LogEvent", {{"name", name}, {"parameter", parameter}, {"double", value}});
}

void Firebase::LogEvent(const std::string& name, const std::string& parameter, int64_t value) {
    Record("Analytics.LogEvent", {{"name", name}, {"parameter", parameter}, {"long", value}});
}

void Firebase::SetUserProperty(const std::string& name, const std::string& value) {
    Record("Analytics.SetUserProperty", {{"name", name}, {"value", value}});
}

void Firebase::SetUserId(const std::string& id) { Record("Analytics.SetUserId", {{"id", id}}); }

void Firebase::SetAnalyticsCollectionEnabled(bool enabled) {
    Record("Analytics.SetAnalyticsCollectionEnabled", {{"enabled", enabled}});
}

void Firebase::CrashlyticsLog(const std::string& message) { Record("Crashlytics.Log", {{"message", message}}); }

void Firebase::CrashlyticsLogException(const std::string& what) {
    Record("Crashlytics.LogException", {{"what", what}});
}

void Firebase::SetCustomKey(const std::string& key, const std::string& value) {
    Record("Crashlytics.SetCustomKey", {{"key", key}, {"value", value}});
}

void Firebase::CrashlyticsSetUserId(const std::string& id) { Record("Crashlytics.SetUserId", {{"id", id}}); }

void Firebase::SetCrashlyticsCollectionEnabled(bool enabled) {
    Record("Crashlytics.SetCrashlyticsCollectionEnabled", {{"enabled", enabled}});
}

// Subscribe and Unsubscribe draw on the same queue of answers. With two queued, a Subscribe
// followed by an Unsubscribe uses both, and the next request of either kind gets the default
// answer.
void Firebase::TopicRequest(const char* call, const std::string& topic, TaskContinuation continuation) {
    Record(call, {{"topic", topic}});
    // Drawn when the request is made, so answers match requests in calling order even if their
    // delays make them finish in another order.
    TopicAnswer answer = script.NextTopic();
    std::string done = std::string(call) + ".done";
    scheduler.Schedule(call, answer.timing, answer.delivery,
                       [this, done, topic, answer, next = std::move(continuation)](const Stamp& stamp) {
                           Engine::JsonValue args = {{"topic", topic}, {"status", TaskStatusName(answer.status)}};
                           // The record carries the error text for a faulted task only, whereas
                           // the continuation below receives it whatever the status.
                           if (answer.status == TaskStatus::Faulted) args["error"] = answer.error;
                           Record(done, std::move(args), stamp);
                           if (next) next(answer.status, answer.error);
                       });
}

void Firebase::Subscribe(const std::string& topic, TaskContinuation continuation) {
    TopicRequest("Messaging.Subscribe", topic, std::move(continuation));
}

void Firebase::Unsubscribe(const std::string& topic, TaskContinuation continuation) {
    TopicRequest("Messaging.Unsubscribe", topic, std::move(continuation));
}

void Firebase::AddTokenListener(TokenListener listener) {
    Record("Messaging.TokenReceived.subscribe");
    bool first;
    {
        std::lock_guard lock(listenerMutex);
        // Testing for emptiness and adding under one lock lets just one of several threads count
        // as first, so the scripted token is not scheduled twice.
        first = tokenListeners.empty();
        tokenListeners.push_back(std::move(listener));
    }
    // A later listener starts no new delivery, but it still gets the token if it is added before
    // RaiseToken copies the list.
    if (!first || !script.token) return;
    std::string token = *script.token;
    scheduler.Schedule("Token", script.tokenTiming, script.tokenDelivery,
                       [this, token](const Stamp&) { RaiseToken(token); });
}

void Firebase::AddMessageListener(MessageListener listener) {
    Record("Messaging.MessageReceived.subscribe");
    bool first;
    {
        std::lock_guard lock(listenerMutex);
        first = messageListeners.empty();
        messageListeners.push_back(std::move(listener));
    }
    if (!first) return;
    // Every delay counts from this first subscription, not from the message before: delays of 1
    // and 3 seconds arrive 2 seconds apart. The message is copied into the lambda, so the script
    // may change meanwhile.
    for (const ScriptedMessage& m : script.messages)
        scheduler.Schedule("Message", m.timing, m.delivery,
                           [this, message = m.message](const Stamp&) { RaiseMessage(message); });
}

// Calls the listeners in the order they subscribed, on the thread that runs this method. The
// script's default token is recorded as length 23.
void Firebase::RaiseToken(const std::string& token) {
    // The token identifies the device to the push service: only its length is kept.
    Record("Messaging.TokenReceived", {{"length", token.size()}});
    std::vector<TokenListener> listeners;
    {
        std::lock_guard lock(listenerMutex);
        // The list is copied because std::mutex is not recursive: a listener that adds another one
        // while the lock was held would deadlock. One added during the round waits for the next
        // token.
        listeners = tokenListeners;
    }
    for (const TokenListener& l : listeners) l(token);
}

void Firebase::RaiseMessage(const FirebaseMessage& message) {
    Record("Messaging.MessageReceived",
           {{"from", message.From}, {"opened", message.NotificationOpened}, {"data", DataJson(message.Data)}});
    std::vector<MessageListener> listeners;
    {
        std::lock_guard lock(listenerMutex);
        // Copied for the same reason as in RaiseToken, so a message listener may subscribe further
        // ones from inside its call.
        listeners = messageListeners;
    }
    for (const MessageListener& l : listeners) l(message);
}

}  // namespace Sdk::Firebase

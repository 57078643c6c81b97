/*
 * Funnels events, user properties and crash-report lines into the Firebase SDK. The public logging
 * overloads only choose a parameter name and number type, then meet in the SendEvent methods.
 * These drop empty input, queue the call if Firebase is not ready, normalise the text, check for
 * reserved names and send, in that order. A queued call captures its original arguments and runs
 * the same method again later, so it passes through every step then. The component itself handles
 * the user id, the opening event and low-memory warnings.
 */
#include "game/services/FirebaseAnalyticsManager.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "engine/core/Utf8.h"
#include "engine/device/DeviceInfo.h"
#include "game/services/FirebaseManager.h"
#include "sdk/firebase/Firebase.h"

namespace {

Sdk::Firebase::Firebase& FirebaseSdk() { return Sdk::Firebase::Firebase::Get(); }

// The SDK's standard screen-name parameter.
constexpr const char* ParameterScreenName = "screen_name";

// Values keep their dots, so a number such as "1.5" stays readable.
bool IsValueType(FirebaseAnalyticsManager::FormatType type) {
    return type == FirebaseAnalyticsManager::FormatType::EventParameterValue ||
           type == FirebaseAnalyticsManager::FormatType::UserPropertyValue;
}

}  // namespace

// Limits are in UTF-16 units. A type outside the enum gets 24, the smallest of them.
int FirebaseAnalyticsManager::GetCharacterLimit(FormatType type) {
    switch (type) {
        case FormatType::EventName: return 40;
        case FormatType::EventParameterName: return 40;
        case FormatType::EventParameterValue: return 100;
        case FormatType::UserPropertyName: return 24;
        case FormatType::UserPropertyValue: return 36;
    }
    return 24;
}

// Edits the text in place. "Level (1.5)" becomes "level__1_5_" as a name and "level__1.5_" as a
// value; adjacent replacements are not merged.
void FirebaseAnalyticsManager::FixFormatting(std::string& text, FormatType type) {
    const size_t limit = static_cast<size_t>(GetCharacterLimit(type));
    std::u32string points = Engine::Utf8::Decode(text);
    std::u32string out;
    out.reserve(points.size());
    size_t units = 0;
    for (char32_t c : points) {
        if (c == U' ' || c == U'(' || c == U')' || (c == U'.' && !IsValueType(type))) c = U'_';
        c = Engine::Utf8::ToLowerInvariant(c);
        // Measured after lowering, since the lowered character is the one that is stored. With 39
        // of 40 units used, a character of two units ends the text at 39, and nothing after it is
        // considered.
        size_t width = Engine::Utf8::Utf16Units(c);
        // A character that does not fit whole is left out, never split.
        if (units + width > limit) break;
        units += width;
        out += c;
    }
    text = Engine::Utf8::Encode(out);
}

// The comparison is exact, so callers pass the name after FixFormatting: "First Open" is only
// caught once it reads "first_open". When neither a development run nor debug mode is on, the
// answer is false even for a reserved name.
bool FirebaseAnalyticsManager::IsReserved(const std::string& inPropertyName) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    FirebaseManager* manager = FirebaseManager::instance();
    // Either source may be absent; a missing runtime or manager simply does not switch the check
    // on.
    bool checking = (rt != nullptr && rt->device().isDevelopmentRun) || (manager != nullptr && manager->debugMode);
    if (!checking) return false;
    static const char* const reserved[] = {"app_clear_data",        "app_uninstall",         "app_update",
                                           "error",                 "first_open",            "first_visit",
                                           "in_app_purchase",       "notification_dismiss",  "notification_foreground",
                                           "notification_open",     "notification_receive",  "os_update",
                                           "session_start",         "user_engagement"};
    for (const char* name : reserved) {
        if (inPropertyName == name) {
            Engine::Log::Error(inPropertyName + " is reserved for internal use and cannot be used as an event name!");
            return true;
        }
    }
    return false;
}

// A false result means the work has already been queued, so the caller must return at once or it
// would be done twice. The deferred function should repeat the caller's whole call.
bool FirebaseAnalyticsManager::IsFirebaseInitialised(std::function<void()> deferred) {
    if (FirebaseManager::IsInitialised()) return true;
    FirebaseManager::AddToInitialiseQueue(std::move(deferred));
    return false;
}

void FirebaseAnalyticsManager::SendEvent(const std::string& name) {
    // Tested before the readiness check, so a call that would send nothing does not take up a
    // place in the queue.
    if (name.empty()) return;
    // Captured by value, because the caller's string may be gone when the queue runs.
    if (!IsFirebaseInitialised([name] { SendEvent(name); })) return;
    // FixFormatting writes into its argument, so it works on a copy.
    std::string n = name;
    FixFormatting(n, FormatType::EventName);
    if (IsReserved(n)) return;
    FirebaseSdk().LogEvent(n);
}

void FirebaseAnalyticsManager::SendEvent(const std::string& name, const std::string& parameter,
                                         const std::string& value) {
    // An empty value drops the whole event, not just the parameter.
    if (name.empty() || parameter.empty() || value.empty()) return;
    if (!IsFirebaseInitialised([name, parameter, value] { SendEvent(name, parameter, value); })) return;
    std::string n = name, p = parameter, v = value;
    FixFormatting(n, FormatType::EventName);
    FixFormatting(p, FormatType::EventParameterName);
    FixFormatting(v, FormatType::EventParameterValue);
    if (IsReserved(n)) return;
    FirebaseSdk().LogEvent(n, p, v);
}

// Shared body for double and int64_t. The number keeps its type up to the SDK call, and unlike an
// empty text value, a zero is still sent.
template <typename Number>
void FirebaseAnalyticsManager::SendNumberEvent(const std::string& name, const std::string& parameter, Number value) {
    if (name.empty() || parameter.empty()) return;
    if (!IsFirebaseInitialised([name, parameter, value] { SendNumberEvent(name, parameter, value); })) return;
    std::string n = name, p = parameter;
    FixFormatting(n, FormatType::EventName);
    FixFormatting(p, FormatType::EventParameterName);
    if (IsReserved(n)) return;
    FirebaseSdk().LogEvent(n, p, value);
}

void FirebaseAnalyticsManager::SendEvent(const std::string& name, const std::string& parameter, double value) {
    SendNumberEvent(name, parameter, value);
}

void FirebaseAnalyticsManager::SendEvent(const std::string& name, const std::string& parameter, int64_t value) {
    SendNumberEvent(name, parameter, value);
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory) { SendEvent(eventCategory); }
// Behaves exactly like the LogEvent overload for text; the two names do not lead to different
// handling.
void FirebaseAnalyticsManager::LogCustomEvent(const std::string& eventCategory) { SendEvent(eventCategory); }
void FirebaseAnalyticsManager::LogEvent(const ZumbrelEventCategory& eventCategory) {
    SendEvent(eventCategory.ToString());
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventDimension,
                                        const std::string& eventValue) {
    SendEvent(eventCategory, eventDimension, eventValue);
}

void FirebaseAnalyticsManager::LogCustomEvent(const std::string& eventCategory, const std::string& eventDimension,
                                              const std::string& eventValue) {
    SendEvent(eventCategory, eventDimension, eventValue);
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventDimension,
                                        double eventValue) {
    SendEvent(eventCategory, eventDimension, eventValue);
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventDimension,
                                        int64_t eventValue) {
    SendEvent(eventCategory, eventDimension, eventValue);
}

// Callers that give no parameter name get the fixed "type" for text, while the numeric overloads
// below use "value".
void FirebaseAnalyticsManager::LogEvent(const ZumbrelEventCategory& eventCategory, const std::string& eventValue) {
    SendEvent(eventCategory.ToString(), "type", eventValue);
}

void FirebaseAnalyticsManager::LogCustomEvent(const std::string& eventCategory, const std::string& eventValue) {
    SendEvent(eventCategory, "type", eventValue);
}

// Widening keeps the float's rounding, so 0.1f is sent as roughly 0.100000001.
void FirebaseAnalyticsManager::LogEvent(const ZumbrelEventCategory& eventCategory, float eventValue) {
    SendEvent(eventCategory.ToString(), "value", static_cast<double>(eventValue));
}

void FirebaseAnalyticsManager::LogCustomEvent(const std::string& eventCategory, float eventValue) {
    SendEvent(eventCategory, "value", static_cast<double>(eventValue));
}

void FirebaseAnalyticsManager::LogEvent(const ZumbrelEventCategory& eventCategory, int eventValue) {
    // The cast is required: a plain int converts equally well to double and int64_t, so the
    // SendEvent call would be ambiguous.
    SendEvent(eventCategory.ToString(), "value", static_cast<int64_t>(eventValue));
}

void FirebaseAnalyticsManager::LogCustomEvent(const std::string& eventCategory, int eventValue) {
    SendEvent(eventCategory, "value", static_cast<int64_t>(eventValue));
}

void FirebaseAnalyticsManager::LogCustomEvent(const std::string& eventCategory, const std::string& eventMetric,
                                              float eventValue) {
    SendEvent(eventCategory, eventMetric, static_cast<double>(eventValue));
}

void FirebaseAnalyticsManager::LogCustomEvent(const std::string& eventCategory, const std::string& eventMetric,
                                              int eventValue) {
    SendEvent(eventCategory, eventMetric, static_cast<int64_t>(eventValue));
}

// The screen name is treated as a parameter value: "Main Menu" is sent as "main_menu", cut at 100
// units, and an empty name sends nothing.
void FirebaseAnalyticsManager::LogScreen(const std::string& screenName) {
    if (!IsFirebaseInitialised([screenName] { LogScreen(screenName); })) return;
    SendEvent("screen_view", ParameterScreenName, screenName);
}

// The message skips FixFormatting, so its case, spaces and length reach the SDK call unchanged.
void FirebaseAnalyticsManager::LogError(const std::string& errorMessage) {
    if (!IsFirebaseInitialised([errorMessage] { LogError(errorMessage); })) return;
    FirebaseSdk().CrashlyticsLog(errorMessage);
}

// Only the text is kept, since the exception may no longer exist when the queue runs. The deferred
// call wraps it in a runtime_error with the same what(), which is all that gets reported; the
// original type is not.
void FirebaseAnalyticsManager::LogException(const std::exception& exception) {
    std::string what = exception.what();
    if (!IsFirebaseInitialised([what] { LogException(std::runtime_error(what)); })) return;
    FirebaseSdk().CrashlyticsLogException(what);
}

// Names are cut to 24 units and values to 36, tighter than for events. The reserved check uses the
// same list as events do.
void FirebaseAnalyticsManager::SetUserProperty(const std::string& propertyName, const std::string& propertyValue) {
    if (propertyName.empty() || propertyValue.empty()) return;
    if (!IsFirebaseInitialised([propertyName, propertyValue] { SetUserProperty(propertyName, propertyValue); }))
        return;
    std::string n = propertyName, v = propertyValue;
    FixFormatting(n, FormatType::UserPropertyName);
    FixFormatting(v, FormatType::UserPropertyValue);
    if (IsReserved(n)) return;
    FirebaseSdk().SetUserProperty(n, v);
    // Uses the same normalised pair as the line above, so analytics and crash reports can be
    // matched by key.
    FirebaseSdk().SetCustomKey(n, v);
}

void FirebaseAnalyticsManager::SetUserProperty(const std::string& propertyName, double propertyValue) {
    char buffer[32];
    // to_chars ignores the locale, so 0.5 is "0.5" everywhere, and the shortest form of a double
    // fits in 32 characters. A failure would give empty text, which the text overload drops.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, propertyValue);
    SetUserProperty(propertyName, ec == std::errc() ? std::string(buffer, end) : std::string());
}

void FirebaseAnalyticsManager::SetUserProperty(const std::string& propertyName, int64_t propertyValue) {
    // At most 20 characters with the sign, so the 36-unit limit cannot cut the number.
    SetUserProperty(propertyName, std::to_string(propertyValue));
}

// The id is sent as given, without lowering or cutting.
void FirebaseAnalyticsManager::SetUserId(const std::string& userId) {
    // Unlike the static methods, the queued call needs this object. The reference lets it do
    // nothing if the component is destroyed before Firebase is ready.
    Engine::Ref<FirebaseAnalyticsManager> self(this);
    if (!IsFirebaseInitialised([self, userId] {
            if (self) self->SetUserId(userId);
        }))
        return;
    FirebaseSdk().SetUserId(userId);
    FirebaseSdk().CrashlyticsSetUserId(userId);
}

void FirebaseAnalyticsManager::ChangeUserId(const std::string& userId) {
    FirebaseManager* manager = FirebaseManager::instance();
    // Without a manager the id is neither stored nor sent.
    if (manager == nullptr) return;
    manager->SetPersistantUserId(userId);
    Engine::Runtime::Get().settings().SetString("firebase_user_id", userId);
    // By now the id is held by the manager and written to the settings, so a missing analytics
    // component only skips the sending.
    if (FirebaseAnalyticsManager* analytics = manager->analyticsManager()) analytics->SetUserId(userId);
}

// Waits in the queue like an event, so an early choice takes effect once Firebase is ready.
void FirebaseAnalyticsManager::SetAnalyticsEnabled(bool wantEnabled) {
    if (!IsFirebaseInitialised([wantEnabled] { SetAnalyticsEnabled(wantEnabled); })) return;
    FirebaseSdk().SetAnalyticsCollectionEnabled(wantEnabled);
}

void FirebaseAnalyticsManager::SetCrashlyticsEnabled(bool wantEnabled) {
    if (!IsFirebaseInitialised([wantEnabled] { SetCrashlyticsEnabled(wantEnabled); })) return;
    FirebaseSdk().SetCrashlyticsCollectionEnabled(wantEnabled);
}

void FirebaseAnalyticsManager::Awake() {
    FirebaseManager::OnFirebaseInitialised().Subscribe(this, &FirebaseAnalyticsManager::OnFirebaseInitialised);
    Engine::Runtime::Get().lowMemory.Subscribe(this, &FirebaseAnalyticsManager::OnLowMemory);
}

// Ends both subscriptions from Awake, so neither event calls a destroyed component. The first may
// already have been ended by OnFirebaseInitialised.
void FirebaseAnalyticsManager::OnDestroy() {
    FirebaseManager::OnFirebaseInitialised().Unsubscribe(this, &FirebaseAnalyticsManager::OnFirebaseInitialised);
    Engine::Runtime::Get().lowMemory.Unsubscribe(this, &FirebaseAnalyticsManager::OnLowMemory);
}

void FirebaseAnalyticsManager::OnFirebaseInitialised() {
    // Unsubscribing first makes this a one-time handler, so "app_open" is not logged again if the
    // event is raised later.
    FirebaseManager::OnFirebaseInitialised().Unsubscribe(this, &FirebaseAnalyticsManager::OnFirebaseInitialised);
    // The id is set before the opening event is logged, so that event comes after the user is
    // known.
    if (FirebaseManager* manager = FirebaseManager::instance()) SetUserId(manager->persistantUserId());
    LogEvent("app_open");
}

// The warning takes the usual event path, so one that arrives before Firebase is ready is queued
// rather than lost.
void FirebaseAnalyticsManager::OnLowMemory() {
    LogEvent(ZumbrelEventCategory::ZumbrelScripts::LOW_MEMORY_WARNING());
}

AERO_TYPE(FirebaseAnalyticsManager, "FirebaseAnalyticsManager", Engine::Component) {}

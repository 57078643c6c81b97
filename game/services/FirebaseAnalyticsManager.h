#pragma once
// The one facade every analytics event, user property and crash-report line goes through. Names and text
// values are normalised and cut to the SDK's limits; a call made before Firebase is ready is deferred to
// the start-up queue and made again, in call order, once it is.
#include <exception>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "game/services/ZumbrelEventCategory.h"

class FirebaseAnalyticsManager : public Engine::Component {
public:
    enum class FormatType { EventName = 0, EventParameterName = 1, EventParameterValue = 2, UserPropertyName = 3,
                            UserPropertyValue = 4 };

    // No parameter.
    static void LogEvent(const std::string& eventCategory);
    static void LogCustomEvent(const std::string& eventCategory);
    static void LogEvent(const ZumbrelEventCategory& eventCategory);
    // One parameter under its own name.
    static void LogEvent(const std::string& eventCategory, const std::string& eventDimension,
                         const std::string& eventValue);
    static void LogCustomEvent(const std::string& eventCategory, const std::string& eventDimension,
                               const std::string& eventValue);
    static void LogEvent(const std::string& eventCategory, const std::string& eventDimension, double eventValue);
    static void LogEvent(const std::string& eventCategory, const std::string& eventDimension, int64_t eventValue);
    // Text under "type".
    static void LogEvent(const ZumbrelEventCategory& eventCategory, const std::string& eventValue);
    static void LogCustomEvent(const std::string& eventCategory, const std::string& eventValue);
    // Numbers under "value".
    static void LogEvent(const ZumbrelEventCategory& eventCategory, float eventValue);
    static void LogCustomEvent(const std::string& eventCategory, float eventValue);
    static void LogEvent(const ZumbrelEventCategory& eventCategory, int eventValue);
    static void LogCustomEvent(const std::string& eventCategory, int eventValue);
    // Numbers under `eventMetric`.
    static void LogCustomEvent(const std::string& eventCategory, const std::string& eventMetric, float eventValue);
    static void LogCustomEvent(const std::string& eventCategory, const std::string& eventMetric, int eventValue);
    // "screen_view" with the name under the SDK's screen-name parameter.
    static void LogScreen(const std::string& screenName);

    // Crash reports: one log line; a non-fatal report of the exception's what().
    static void LogError(const std::string& errorMessage);
    static void LogException(const std::exception& exception);

    // The analytics user property and the crash reports' custom key of the same name and value.
    static void SetUserProperty(const std::string& propertyName, const std::string& propertyValue);
    // The number as text: "." decimal, the shortest text that reads back the same.
    static void SetUserProperty(const std::string& propertyName, double propertyValue);
    static void SetUserProperty(const std::string& propertyName, int64_t propertyValue);
    // Analytics and crash reports.
    void SetUserId(const std::string& userId);
    // Replaces and stores the persistent user id, then sends it.
    static void ChangeUserId(const std::string& userId);
    static void SetAnalyticsEnabled(bool wantEnabled);
    static void SetCrashlyticsEnabled(bool wantEnabled);

    // Spaces, "(" and ")" (and "." except in values) become "_", lower case, cut to the limit in UTF-16 units
    // without splitting a character.
    static void FixFormatting(std::string& text, FormatType type);
    static int GetCharacterLimit(FormatType type);
    // The SDK's reserved event names, checked only in development runs and in debug mode (with an error line).
    static bool IsReserved(const std::string& inPropertyName);
    // True when Firebase is ready; otherwise `deferred` goes to the start-up queue.
    static bool IsFirebaseInitialised(std::function<void()> deferred);
    static std::string EditorWarnNumberUsage(const std::string& eventValue) { return eventValue; }

    void Awake() override;
    void OnDestroy() override;
    void OnFirebaseInitialised();
    void OnLowMemory();

private:
    static void SendEvent(const std::string& name);
    static void SendEvent(const std::string& name, const std::string& parameter, const std::string& value);
    static void SendEvent(const std::string& name, const std::string& parameter, double value);
    static void SendEvent(const std::string& name, const std::string& parameter, int64_t value);
    template <typename Number>
    static void SendNumberEvent(const std::string& name, const std::string& parameter, Number value);
};

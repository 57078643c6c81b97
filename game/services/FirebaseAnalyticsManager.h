#pragma once
// The analytics facade every event and user property goes through.
// Only the forms the store, the consent flow and the ads start-up send exist so far; each records what it
// was given (the Firebase start-up that sends them on comes with its own stand-in).
#include <string>
#include <vector>

#include "game/services/ZumbrelEventCategory.h"

class FirebaseAnalyticsManager {
public:
    struct Sent {
        std::string kind;  // "event" or "user_property"
        std::string name;
        std::string parameter;
        std::string text;
        double number = 0;
        bool isNumber = false;
    };

    // Text parameter under "type".
    static void LogEvent(const ZumbrelEventCategory& eventCategory, const std::string& eventValue);
    // Numeric parameter under its own name.
    static void LogEvent(const std::string& eventCategory, const std::string& eventDimension, double eventValue);
    static void SetUserProperty(const std::string& propertyName, const std::string& propertyValue);

    // What was sent this run, in order.
    static const std::vector<Sent>& SentSoFar();

private:
    static std::vector<Sent>& Store();
};

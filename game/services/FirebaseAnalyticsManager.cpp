#include "game/services/FirebaseAnalyticsManager.h"

#include "engine/core/StaticsRegistry.h"

std::vector<FirebaseAnalyticsManager::Sent>& FirebaseAnalyticsManager::Store() {
    return Engine::RuntimeStatic<std::vector<Sent>>();
}

const std::vector<FirebaseAnalyticsManager::Sent>& FirebaseAnalyticsManager::SentSoFar() { return Store(); }

void FirebaseAnalyticsManager::LogEvent(const ZumbrelEventCategory& eventCategory, const std::string& eventValue) {
    if (eventValue.empty()) return;
    Store().push_back({"event", eventCategory.ToString(), "type", eventValue, 0, false});
}

void FirebaseAnalyticsManager::LogEvent(const std::string& eventCategory, const std::string& eventDimension,
                                        double eventValue) {
    if (eventCategory.empty() || eventDimension.empty()) return;
    Store().push_back({"event", eventCategory, eventDimension, "", eventValue, true});
}

void FirebaseAnalyticsManager::SetUserProperty(const std::string& propertyName, const std::string& propertyValue) {
    if (propertyName.empty() || propertyValue.empty()) return;
    Store().push_back({"user_property", propertyName, "", propertyValue, 0, false});
}

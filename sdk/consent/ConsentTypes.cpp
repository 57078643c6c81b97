/*
 * Turns consent values into text and JSON and reads status words back. Names going out are
 * capitalised like the enumerators, while the words read in are lower case with underscores, so
 * the two directions do not round-trip. No state is kept, and an unrecognised word is reported by
 * an empty optional.
 */
#include "sdk/consent/ConsentTypes.h"

#include <nlohmann/json.hpp>

namespace Sdk::Consent {

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    // Reached only by a number cast to the enum that matches no enumerator; without it the
    // function would end with no return value.
    return "Unknown";
}

const char* PrivacyOptionsRequirementStatusName(PrivacyOptionsRequirementStatus status) {
    switch (status) {
        case PrivacyOptionsRequirementStatus::Unknown: return "Unknown";
        case PrivacyOptionsRequirementStatus::NotRequired: return "NotRequired";
        case PrivacyOptionsRequirementStatus::Required: return "Required";
    }
    return "Unknown";
}

std::optional<ConsentStatus> ConsentStatusFromName(const std::string& name) {
    if (name == "unknown") return ConsentStatus::Unknown;
    if (name == "not_required") return ConsentStatus::NotRequired;
    if (name == "required") return ConsentStatus::Required;
    if (name == "obtained") return ConsentStatus::Obtained;
    // Unlike the word "unknown", which is a real status, an unrecognised word gives no value.
    // "NotRequired" ends here too, since only "not_required" matches.
    return std::nullopt;
}

std::optional<PrivacyOptionsRequirementStatus> PrivacyOptionsRequirementStatusFromName(const std::string& name) {
    if (name == "unknown") return PrivacyOptionsRequirementStatus::Unknown;
    if (name == "not_required") return PrivacyOptionsRequirementStatus::NotRequired;
    if (name == "required") return PrivacyOptionsRequirementStatus::Required;
    return std::nullopt;
}

Engine::JsonValue ToJson(const ConsentRequestParameters& parameters) {
    Engine::JsonValue out = Engine::JsonValue::object();
    out["tagForUnderAgeOfConsent"] = parameters.tagForUnderAgeOfConsent;
    out["debugGeography"] = parameters.debugSettings.debugGeography == DebugGeography::EEA ? "EEA" : "Disabled";
    out["testDeviceHashedIds"] = parameters.debugSettings.testDeviceHashedIds;
    return out;
}

Engine::JsonValue ToJson(const std::optional<FormError>& error) {
    // No error becomes JSON null rather than an object, so success stays distinct from a failure
    // with a blank message.
    if (!error) return nullptr;
    return Engine::JsonValue{{"code", error->code}, {"message", error->message}};
}

}  // namespace Sdk::Consent

/*
 * Holds plain values with defaults for a consent request and its outcome, and declares the
 * conversions to text and JSON. A failure travels as an optional FormError, where an empty
 * optional means there was none. The two status enums share the names Unknown, NotRequired and
 * Required but are separate types, so one cannot be passed for the other.
 */
#pragma once
// The consent platform's values: statuses, request parameters and form errors.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonValue.h"

namespace Sdk::Consent {

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirementStatus { Unknown = 0, NotRequired = 1, Required = 2 };
enum class DebugGeography { Disabled = 0, EEA = 1 };

struct ConsentDebugSettings {
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    ConsentDebugSettings debugSettings;
};

// A default-built FormError already counts as a failure, with code 1; no constant here stands for
// success.
struct FormError {
    // Codes the stand-in gives; scripts may give any.
    static constexpr int Internal = 1;
    static constexpr int Network = 2;
    static constexpr int InvalidOperation = 3;
    static constexpr int Timeout = 4;

    int code = Internal;
    std::string message;
};

const char* ConsentStatusName(ConsentStatus status);
const char* PrivacyOptionsRequirementStatusName(PrivacyOptionsRequirementStatus status);
std::optional<ConsentStatus> ConsentStatusFromName(const std::string& name);
std::optional<PrivacyOptionsRequirementStatus> PrivacyOptionsRequirementStatusFromName(const std::string& name);
Engine::JsonValue ToJson(const ConsentRequestParameters& parameters);
Engine::JsonValue ToJson(const std::optional<FormError>& error);

}  // namespace Sdk::Consent

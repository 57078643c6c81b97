/*
 * Turns ad enums, request settings and load errors into names and JSON. The JSON for settings uses
 * the tag names, not their numbers.
 */
#include "sdk/ads/AdTypes.h"

#include <nlohmann/json.hpp>

namespace Sdk::Ads {

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top: return "Top";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
        case AdPosition::Center: return "Center";
    }
    // Reached only by a number cast to the enum that matches no named position.
    return "Top";
}

const char* TagName(Tag tag) {
    switch (tag) {
        case Tag::Unspecified: return "Unspecified";
        case Tag::False: return "False";
        case Tag::True: return "True";
    }
    return "Unspecified";
}

// The device ids become a JSON array, empty when there are none.
Engine::JsonValue ToJson(const RequestConfiguration& configuration) {
    return Engine::JsonValue{{"testDeviceIds", configuration.testDeviceIds},
                             {"tagForChildDirectedTreatment", TagName(configuration.tagForChildDirectedTreatment)},
                             {"tagForUnderAgeOfConsent", TagName(configuration.tagForUnderAgeOfConsent)}};
}

Engine::JsonValue ToJson(const std::optional<LoadAdError>& error) {
    // No error becomes JSON null, and SdkLog leaves null args out of its line.
    if (!error) return nullptr;
    // Only code and message are kept; reading the response info could throw.
    return Engine::JsonValue{{"code", error->GetCode()}, {"message", error->GetMessage()}};
}

}  // namespace Sdk::Ads

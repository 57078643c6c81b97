#pragma once
// The mobile-ads SDK's plain values: positions, request configuration, requests, errors, rewards and consent.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/JsonValue.h"

namespace Sdk::Ads {

enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
// Child-directed and under-age tags share the SDK's three values.
enum class Tag { Unspecified = -1, False = 0, True = 1 };

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
    Tag tagForChildDirectedTreatment = Tag::Unspecified;
    Tag tagForUnderAgeOfConsent = Tag::Unspecified;
};

// An ad request carries nothing of its own; the adapters' consent travels beside it.
struct AdRequest {};

struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;
};

class LoadAdError {
public:
    LoadAdError() = default;
    LoadAdError(int code, std::string message, std::optional<ResponseInfo> info = std::nullopt, bool infoThrows = false)
        : code(code), message(std::move(message)), info(std::move(info)), infoThrows(infoThrows) {}

    int GetCode() const { return code; }
    const std::string& GetMessage() const { return message; }
    // None when the SDK has no answer to describe; some SDK builds fail when it is read.
    const ResponseInfo* GetResponseInfo() const {
        if (infoThrows) throw std::runtime_error("Response info is not available");
        return info ? &*info : nullptr;
    }
    std::string ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

private:
    int code = 0;
    std::string message;
    std::optional<ResponseInfo> info;
    bool infoThrows = false;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// Consent handed to the mediation adapters before each request.
enum class ChartboostGdpr { NonBehavioral = 0, Behavioral = 1 };
enum class ChartboostCcpa { OptInSale = 1 };

const char* AdPositionName(AdPosition position);
const char* TagName(Tag tag);
Engine::JsonValue ToJson(const RequestConfiguration& configuration);
Engine::JsonValue ToJson(const std::optional<LoadAdError>& error);

}  // namespace Sdk::Ads

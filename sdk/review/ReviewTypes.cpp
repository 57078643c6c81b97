/*
 * Turns review error codes into text names and back, with the spellings held in one switch that
 * the reverse lookup compares against.
 */
#include "sdk/review/ReviewTypes.h"

namespace Sdk::Review {

const char* ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::ErrorPlayStoreNotFound: return "ErrorPlayStoreNotFound";
        case ReviewErrorCode::ErrorNetwork: return "ErrorNetwork";
        case ReviewErrorCode::ErrorInvalidRequest: return "ErrorInvalidRequest";
        case ReviewErrorCode::ErrorInternal: return "ErrorInternal";
    }
    return "ErrorInternal";
}

std::optional<ReviewErrorCode> ReviewErrorCodeFromName(const std::string& name) {
    // A new code must join this list as well as the switch, or its name gives nullopt. Matching is
    // exact.
    for (ReviewErrorCode code :
         {ReviewErrorCode::NoError, ReviewErrorCode::ErrorPlayStoreNotFound, ReviewErrorCode::ErrorNetwork,
          ReviewErrorCode::ErrorInvalidRequest, ReviewErrorCode::ErrorInternal})
        if (name == ReviewErrorCodeName(code)) return code;
    return std::nullopt;
}

}  // namespace Sdk::Review

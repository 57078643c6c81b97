#pragma once
// The in-app review's polled operations and their named error codes.
#include <memory>
#include <optional>
#include <string>

namespace Sdk::Review {

enum class ReviewErrorCode { NoError, ErrorPlayStoreNotFound, ErrorNetwork, ErrorInvalidRequest, ErrorInternal };

const char* ReviewErrorCodeName(ReviewErrorCode code);
std::optional<ReviewErrorCode> ReviewErrorCodeFromName(const std::string& name);

// What a successful request yields, to launch the flow with.
struct ReviewInfo {
    int id = 0;
};

// Polled once per frame by the caller; done and its error are set on the game thread.
class ReviewOperation {
public:
    bool IsDone() const { return done; }
    ReviewErrorCode Error() const { return error; }
    // The request's result; none for a launch or a failed request.
    const std::shared_ptr<ReviewInfo>& GetResult() const { return result; }

private:
    friend class ReviewManager;
    bool done = false;
    ReviewErrorCode error = ReviewErrorCode::NoError;
    std::shared_ptr<ReviewInfo> result;
};

}  // namespace Sdk::Review

#pragma once
// Stand-in for the store's in-app review: requesting the flow and launching it, each a polled operation that
// ends after its timing with a result or a named error, or never. While a launch runs the review sheet shows.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "sdk/StandIn.h"
#include "sdk/Timing.h"
#include "sdk/review/ReviewTypes.h"

namespace Engine {
class Runtime;
}

namespace Sdk::Review {

struct ReviewAnswer {
    ReviewErrorCode error = ReviewErrorCode::NoError;
    Timing timing = Timing::AfterFrames(2);
};

struct ReviewScript {
    ReviewAnswer request;
    // The sheet stays up this long before the player is done with it.
    ReviewAnswer launch{ReviewErrorCode::NoError, Timing::AfterFrames(30)};
};

class ReviewManager : public StandIn {
public:
    explicit ReviewManager(Engine::Runtime& runtime);
    static ReviewManager& Get();

    // The manager's creation, recorded.
    void Create();
    std::shared_ptr<ReviewOperation> RequestReviewFlow();
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info);
    // Ends the sheet now (the player closes it); false when none shows.
    bool CloseSheet();

    ReviewScript script;
    static bool ReadProfile(const Engine::JsonValue& json, ReviewScript& into, std::string& error);

    int RequestCount() const { return requests; }
    int LaunchCount() const { return launches; }
    bool SheetShowing() const { return sheetId != 0; }
    // Raised on the game thread for the view that draws the sheet.
    Engine::Event<> sheetShown;
    Engine::Event<> sheetHidden;

private:
    std::shared_ptr<ReviewOperation> Answer(const char* call, const ReviewAnswer& answer, bool request);

    int requests = 0;
    int launches = 0;
    int nextInfo = 1;
    uint64_t sheetId = 0;
};

}  // namespace Sdk::Review

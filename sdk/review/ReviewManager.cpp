/*
 * Plays the in-app review flow from two scripted answers, one for the request and one for the
 * launch. Both calls go through Answer, which returns an operation straight away and fills it in
 * later on the game thread. A caller requests first and passes the resulting info to the launch,
 * since a launch without one fails. A successful launch also opens a sheet, tracked by sheetId,
 * that stays up until its scheduled answer completes or CloseSheet completes it early.
 */
#include "sdk/review/ReviewManager.h"

#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"

namespace Sdk::Review {
namespace {

bool ReadAnswer(const Engine::JsonValue& json, ReviewAnswer& out, std::string& error) {
    if (!json.is_object()) {
        error = "must be {\"error\": NAME, \"delay\": ...}";
        return false;
    }
    for (const auto& [key, value] : json.items()) {
        if (key == "error") {
            // A value that is not text and an unlisted name both give an empty code, so one check
            // covers the two.
            auto code = value.is_string() ? ReviewErrorCodeFromName(value.get<std::string>()) : std::nullopt;
            if (!code) {
                error = "\"error\" must be NoError, ErrorPlayStoreNotFound, ErrorNetwork, ErrorInvalidRequest or "
                        "ErrorInternal";
                return false;
            }
            out.error = *code;
        } else if (key == "delay") {
            std::string inner;
            auto t = Timing::FromJson(value, inner);
            if (!t) {
                error = "\"delay\" " + inner;
                return false;
            }
            out.timing = *t;
        } else {
            error = "has an unknown member \"" + key + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

ReviewManager::ReviewManager(Engine::Runtime& runtime) : StandIn(runtime, "review") {
    ReadProfileInto(runtime.device().Profile().review, script, &ReadProfile);
}

ReviewManager& ReviewManager::Get() { return Engine::Runtime::Get().System<ReviewManager>(); }

bool ReviewManager::ReadProfile(const Engine::JsonValue& json, ReviewScript& into, std::string& error) {
    static const char* const known[] = {"request", "launch"};
    if (!IsObjectOf(json, known, error)) return false;
    for (const auto& [key, value] : json.items()) {
        std::string inner;
        // Any key but "request" goes to launch, which holds only while the known list has just
        // these two names.
        if (!ReadAnswer(value, key == "request" ? into.request : into.launch, inner)) {
            error = "\"" + key + "\" " + inner;
            return false;
        }
    }
    return true;
}

void ReviewManager::Create() { Record("CreateReviewManager"); }

std::shared_ptr<ReviewOperation> ReviewManager::Answer(const char* call, const ReviewAnswer& answer, bool request) {
    auto operation = std::make_shared<ReviewOperation>();
    std::string done = std::string(call) + ".done";
    // The number is used up when the request is made, so a request that later fails leaves a gap
    // in the info ids.
    int info = request ? nextInfo++ : 0;
    uint64_t id = scheduler.Schedule(call, answer.timing, Delivery::GameThread, nullptr,
                                     [this, operation, answer, done, info, request] {
                                         operation->error = answer.error;
                                         if (request && answer.error == ReviewErrorCode::NoError)
                                             operation->result = std::make_shared<ReviewInfo>(ReviewInfo{info});
                                         // Set after error and result, so whoever finds the
                                         // operation done also finds its outcome.
                                         operation->done = true;
                                         Record(done, {{"error", ReviewErrorCodeName(answer.error)}});
                                         if (!request && sheetId != 0) {
                                             // Cleared before the notice goes out, so a handler
                                             // that calls CloseSheet gets false instead of
                                             // completing the same answer again.
                                             sheetId = 0;
                                             sheetHidden.Raise();
                                         }
                                     });
    // The sheet is up from the launch until its answer arrives. Requests and failed launches show
    // none, and a sheetId of 0 means no sheet is open.
    if (!request && answer.error == ReviewErrorCode::NoError) {
        sheetId = id;
        sheetShown.Raise();
    }
    return operation;
}

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
    ++requests;
    Record("RequestReviewFlow");
    return Answer("RequestReviewFlow", script.request, true);
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) {
    ++launches;
    Record("LaunchReviewFlow", {{"info", info ? Engine::JsonValue(info->id) : Engine::JsonValue(nullptr)}});
    ReviewAnswer answer = script.launch;
    // A missing info overrides the scripted launch, delay included, and because the answer is an
    // error no sheet is shown.
    if (!info) answer = {ReviewErrorCode::ErrorInvalidRequest, Timing::AtOnce()};
    return Answer("LaunchReviewFlow", answer, false);
}

bool ReviewManager::CloseSheet() {
    if (sheetId == 0) return false;
    // Completing the pending answer runs the callback made in Answer, which finishes the operation
    // and raises sheetHidden, so nothing is cleared here.
    return scheduler.Complete(sheetId);
}

}  // namespace Sdk::Review

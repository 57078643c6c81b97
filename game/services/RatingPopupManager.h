#pragma once
// After a successful mission, asks the player to rate the game over a stopped game: one to five stars,
// reported to analytics; four or five go on to the store's in-app review or the store page. The first prompt
// shows once, then at most one repeat per run, and never again after a high rating.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace Engine {
class GameObject;
class Text;
}  // namespace Engine
namespace Sdk::Review {
class ReviewManager;
struct ReviewInfo;
class ReviewOperation;
}  // namespace Sdk::Review

class RatingPopupManager : public Engine::Component {
public:
    static RatingPopupManager* instance();

    void Awake() override;
    void Start() override;

    void ShowScreen(bool isRepeat, bool isDebug);
    void SetStarLevel(int selectedStars);
    void SubmitRating();
    void RateLater();
    void HideScreen();
    void OpenRateLink();
    void OpenRateLinkURL();
    void OpenAppStorePage();
    std::string GetMoreGamesURL() const;
    void OpenMoreGamesLink();
    void GiveReward();
    void NoPrompt();
    void RequestAndroidInAppReviewFlow();
    void StartReviewFlow();
    void OnAndroidInAppReviewReady();

    // The label text for a number of stars; empty for numbers outside 0 to 5.
    static std::string StarLabel(int stars);
    // The store page of the active store (the bundle id encoded for a query); empty where none is known.
    std::string RateLinkURL() const;

    // Authored.
    Engine::Ref<Engine::Text> ratingLabel;
    Engine::Ref<Engine::GameObject> submitRatingButton;
    Engine::Ref<Engine::GameObject> thankYouForRating;
    std::string googlePlayDevUrl;
    std::string appleDevUrl;
    // "{id}" stands for the URL-encoded bundle id.
    std::string googlePlayLinkTemplate = "https://play.google.com/store/apps/details?id={id}";
    std::string amazonLinkTemplate = "amzn://apps/android?p={id}";

    bool isVisible = false;
    bool activeRatingIsRepeat = false;
    int activeSelectedRateStars = 0;
    float defaultTimeScale = 1;
    Sdk::Review::ReviewManager* androidReviewManager = nullptr;
    std::shared_ptr<Sdk::Review::ReviewInfo> androidReviewInfo;
    bool isAndroidReviewPromptReadyToShow = false;
    bool isWaitingToShowAndroidRatePrompt = false;
    // The last review request failed: a high rating goes to the store page instead.
    bool androidReviewRequestFailed = false;

private:
    void SendRatingEvent(const std::string& suffix) const;
    void SetTimeScales(float scale) const;
    Engine::Routine RequestReviewRoutine();
    Engine::Routine LaunchReviewRoutine();
    void OnReviewRequestEnded(const Sdk::Review::ReviewOperation& request);
    void OnReviewLaunchEnded(const Sdk::Review::ReviewOperation& launch);
};

/*
 * Pauses the game for a star rating and carries a high one through to a review. ShowScreen decides
 * whether to prompt, stops time and requests the in-app review early, while the player is still
 * choosing. SubmitRating then either shows the thank-you object or goes through OpenRateLink to
 * StartReviewFlow. Request and player can finish in either order, so the ready and waiting flags
 * record which came first, and the second one starts the launch. Where the in-app review is not
 * available or fails, the store link is opened, or a message shown when there is no link.
 */
#include "game/services/RatingPopupManager.h"

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/core/UrlOpener.h"
#include "engine/ui/Text.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/services/ClickLockManager.h"
#include "game/services/CrossPlatformManager.h"
#include "game/services/FirebaseAnalyticsManager.h"
#include "game/services/MessagePopupManager.h"
#include "game/ui/MenuInterface.h"
#include "sdk/review/ReviewManager.h"

namespace {

Engine::Ref<RatingPopupManager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<RatingPopupManager>>(); }

// Everything but unreserved characters percent-encoded, so a bundle id cannot change the query.
std::string UrlEncode(const std::string& text) {
    // Going through unsigned char matters twice: isalnum is undefined for negative values, and
    // %02X then never gives more than two digits, so percent sign, digits and terminator fit the
    // four bytes. A space becomes %20, while com.a.b stays unchanged.
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

std::string Fill(const std::string& linkTemplate, const std::string& id) {
    std::string out = linkTemplate;
    // Replaces the first placeholder only, 4 being the length of "{id}"; a template without one is
    // returned as it stands.
    size_t at = out.find("{id}");
    if (at != std::string::npos) out.replace(at, 4, UrlEncode(id));
    return out;
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(active);
}

}  // namespace

RatingPopupManager* RatingPopupManager::instance() { return Stored().Get(); }

// The first component to wake is kept as the instance; one that wakes while it is still held
// leaves it in place.
void RatingPopupManager::Awake() {
    if (!Stored()) Stored() = this;
}

void RatingPopupManager::Start() {
    androidReviewManager = &Sdk::Review::ReviewManager::Get();
    androidReviewManager->Create();
}

std::string RatingPopupManager::StarLabel(int stars) {
    switch (stars) {
        case 0: return "<color=#ffffff>Tap a star to select your rating!</color>";
        case 1: return "<color=#ff0000>Terrible, I hated it!</color>";
        case 2: return "<color=#ff6600>Bad.. not fun at all!</color>";
        case 3: return "<color=#ffaa00>Meh.. not good.</color>";
        case 4: return "<color=#aaff00>Hmm.. this game is ok!</color>";
        case 5: return "<color=#00ff00>This game is good!</color>";
        default: return {};
    }
}

// The scale is held twice, in the globals and in the engine, and both are set together; ShowScreen
// reads the globals' copy when it remembers what to restore.
void RatingPopupManager::SetTimeScales(float scale) const {
    if (auto* globals = Game::Core::GlobalVariables::FindInstance()) globals->timeScale = scale;
    Engine::Time::SetTimeScale(scale);
}

void RatingPopupManager::ShowScreen(bool isRepeat, bool isDebug) {
    auto* globals = Game::Core::GlobalVariables::FindInstance();
    if (!isDebug) {
        // The limits rest on saved and per-session flags, not on isRepeat. In one session the
        // first call sets hasShownRating, the second sets hasShownRepeatedRating, and the third
        // returns here. In a later session the repeat flag is still saved but the session flag
        // starts unset, so one more prompt passes. A submitted high rating stops them all, and a
        // debug call skips both the checks and the marking.
        std::shared_ptr<Foundation::SaveData> save = Foundation::SaveData::instance();
        if (save->hasSubmittedHighRating()) return;
        if (save->hasShownRepeatedRating() && globals != nullptr && globals->hasShownRatingThisSession) return;
        if (globals != nullptr) globals->hasShownRatingThisSession = true;
        if (save->hasShownRating())
            save->SetHasShownRepeatedRating(true);
        else
            save->SetHasShownRating(true);
    }
    // Affects only the event names sent to analytics.
    activeRatingIsRepeat = isRepeat;
    // Shown again while showing: the time scale kept the first time stays.
    bool wasVisible = isVisible;
    isVisible = true;
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) SetActive(menu->ratingScreen, true);
    if (!wasVisible) defaultTimeScale = globals != nullptr ? globals->timeScale : 1.0f;
    // Has to come after the scale is remembered, or 0 would be stored as the value to go back to.
    SetTimeScales(0);
    SetStarLevel(0);
    // Requested now so that the review may be ready by the time the player submits.
    RequestAndroidInAppReviewFlow();
}

// Zero is the state of a fresh prompt: it shows the hint and hides the submit button. A number
// without a label leaves the previous text in place.
void RatingPopupManager::SetStarLevel(int selectedStars) {
    std::string label = StarLabel(selectedStars);
    if (Engine::Text* text = ratingLabel.Get(); text != nullptr && !label.empty()) text->SetText(label);
    SetActive(submitRatingButton, selectedStars > 0);
    activeSelectedRateStars = selectedStars;
}

void RatingPopupManager::SendRatingEvent(const std::string& suffix) const {
    // A repeat prompt submitted with four stars gives "rating_repeat_4_stars_submit"; a first
    // prompt gives "rating_4_stars_submit".
    std::string value = (activeRatingIsRepeat ? "rating_repeat_" : "rating_") +
                        std::to_string(activeSelectedRateStars) + suffix;
    FirebaseAnalyticsManager::LogEvent(ZumbrelEventCategory::MESSAGE_PROMPTS(), value);
}

void RatingPopupManager::SubmitRating() {
    SendRatingEvent("_stars_submit");
    if (auto* globals = Game::Core::GlobalVariables::FindInstance()) globals->timeScale = 1;
    // Four and five go to the store and so send a second event, "_stars_open_store", after the
    // submit one. One to three stay on this screen with the thank-you object shown.
    if (activeSelectedRateStars > 3)
        OpenRateLink();
    else
        SetActive(thankYouForRating, true);
}

void RatingPopupManager::OpenRateLink() {
    SendRatingEvent("_stars_open_store");
    // Saved before the review starts, so leaving the review unfinished still ends further prompts.
    Foundation::SaveData::instance()->SetHasSubmittedHighRating(true);
    HideScreen();
    StartReviewFlow();
}

void RatingPopupManager::RateLater() {
    SendRatingEvent("_stars_decline_rate");
    HideScreen();
}

void RatingPopupManager::HideScreen() {
    if (auto* menu = Game::UI::MenuInterface::FindInstance()) SetActive(menu->ratingScreen, false);
    auto* globals = Game::Core::GlobalVariables::FindInstance();
    // The remembered scale is put back only during a game.
    if (globals != nullptr && globals->isInGame) SetTimeScales(defaultTimeScale);
    isVisible = false;
}

// Chooses between the store page, an immediate launch and waiting. When waiting, the overlay stays
// up until OnReviewRequestEnded sees a failure or OnReviewLaunchEnded finishes, so both of those
// have to hide it.
void RatingPopupManager::StartReviewFlow() {
    if (CrossPlatformManager::GetActiveStore() != StoreKind::GooglePlay || androidReviewRequestFailed) {
        OpenRateLinkURL();
        return;
    }
    if (ClickLockManager* overlay = ClickLockManager::Instance())
        overlay->ShowClickLock("Hold on!", true, false, false, false, false);
    if (isAndroidReviewPromptReadyToShow)
        StartCoroutine(LaunchReviewRoutine());
    else
        isWaitingToShowAndroidRatePrompt = true;
}

void RatingPopupManager::RequestAndroidInAppReviewFlow() {
    // StartReviewFlow makes the same store test, so on other stores it never waits for a request
    // that was not made.
    if (CrossPlatformManager::GetActiveStore() != StoreKind::GooglePlay) return;
    StartCoroutine(RequestReviewRoutine());
}

Engine::Routine RatingPopupManager::RequestReviewRoutine() {
    if (androidReviewManager == nullptr) androidReviewManager = &Sdk::Review::ReviewManager::Get();
    // This local keeps the operation alive across the wait, which is what keeps the plain pointer
    // below valid.
    std::shared_ptr<Sdk::Review::ReviewOperation> request = androidReviewManager->RequestReviewFlow();
    // The wait holds a plain pointer: a shared handle copied into the awaited predicate was released once too
    // often here (the operation freed while still polled).
    const Sdk::Review::ReviewOperation* pending = request.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    OnReviewRequestEnded(*request);
}

void RatingPopupManager::OnReviewRequestEnded(const Sdk::Review::ReviewOperation& request) {
    if (request.Error() != Sdk::Review::ReviewErrorCode::NoError) {
        Engine::Log::Error(Sdk::Review::ReviewErrorCodeName(request.Error()), this);
        androidReviewRequestFailed = true;
        // The player has already submitted and is looking at the overlay, so it is removed and the
        // store page opened at once. Otherwise the failure flag alone makes a later
        // StartReviewFlow choose the page.
        if (isWaitingToShowAndroidRatePrompt) {
            isWaitingToShowAndroidRatePrompt = false;
            if (ClickLockManager* overlay = ClickLockManager::Instance()) overlay->HideClickLock();
            OpenRateLinkURL();
        }
        return;
    }
    androidReviewRequestFailed = false;
    // Stored before the next call, because that call may start the launch, which reads it.
    androidReviewInfo = request.GetResult();
    OnAndroidInAppReviewReady();
}

// The other half of StartReviewFlow: if the player is already waiting, launch now; if not, leave
// the ready flag for StartReviewFlow to find.
void RatingPopupManager::OnAndroidInAppReviewReady() {
    if (isWaitingToShowAndroidRatePrompt)
        StartCoroutine(LaunchReviewRoutine());
    else
        isAndroidReviewPromptReadyToShow = true;
}

Engine::Routine RatingPopupManager::LaunchReviewRoutine() {
    // Cleared first, so another request ending during the launch does not start a second one.
    isWaitingToShowAndroidRatePrompt = false;
    if (androidReviewManager == nullptr) androidReviewManager = &Sdk::Review::ReviewManager::Get();
    std::shared_ptr<Sdk::Review::ReviewOperation> launch = androidReviewManager->LaunchReviewFlow(androidReviewInfo);
    const Sdk::Review::ReviewOperation* pending = launch.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    OnReviewLaunchEnded(*launch);
}

// The review info is used for one launch: it is dropped together with the ready flag, and the next
// launch needs a new request, such as the one ShowScreen makes. The overlay goes away on success
// and on failure alike.
void RatingPopupManager::OnReviewLaunchEnded(const Sdk::Review::ReviewOperation& launch) {
    androidReviewInfo.reset();
    isAndroidReviewPromptReadyToShow = false;
    if (launch.Error() != Sdk::Review::ReviewErrorCode::NoError) {
        Engine::Log::Error(Sdk::Review::ReviewErrorCodeName(launch.Error()), this);
        OpenRateLinkURL();
    }
    if (ClickLockManager* overlay = ClickLockManager::Instance()) overlay->HideClickLock();
}

// An empty result tells OpenRateLinkURL and OpenAppStorePage to show a search message instead of
// opening a link.
std::string RatingPopupManager::RateLinkURL() const {
    std::string id = Engine::Application::identifier();
    switch (CrossPlatformManager::GetActiveStore()) {
        case StoreKind::GooglePlay: return Fill(googlePlayLinkTemplate, id);
        case StoreKind::AmazonAppStore: return Fill(amazonLinkTemplate, id);
        default: return {};
    }
}

void RatingPopupManager::OpenRateLinkURL() {
    std::string link = RateLinkURL();
    if (!link.empty()) {
        Engine::UrlOpener::OpenURL(link);
        return;
    }
    std::string store = CrossPlatformManager::GetCleanStoreName(true);
    MessagePopupManager::ShowMessage("", "Search " + Engine::Application::productName() + " on the " + store +
                                             " to leave a rating!\nYour ratings help us out a lot!");
}

void RatingPopupManager::OpenAppStorePage() {
    std::string link = RateLinkURL();
    if (!link.empty()) {
        Engine::UrlOpener::OpenURL(link);
        return;
    }
    std::string store = CrossPlatformManager::GetCleanStoreName(true);
    MessagePopupManager::ShowMessage(
        "", "Search " + Engine::Application::productName() + " on the " + store + " to visit our game page!");
}

std::string RatingPopupManager::GetMoreGamesURL() const {
    switch (CrossPlatformManager::GetActiveStore()) {
        case StoreKind::GooglePlay: return googlePlayDevUrl;
        // Appending with "&" relies on the Amazon template already having a query, as the default
        // does with "?p="; a replacement template has to keep one.
        case StoreKind::AmazonAppStore: return RateLinkURL() + "&showAll=1";
        default: return {};
    }
}

void RatingPopupManager::OpenMoreGamesLink() {
    std::string link = GetMoreGamesURL();
    if (!link.empty()) {
        Engine::UrlOpener::OpenURL(link);
        return;
    }
    std::string store = CrossPlatformManager::GetCleanStoreName(true);
    MessagePopupManager::ShowMessage(
        "", "Search " + Engine::Application::companyName() + " on the " + store + " to find more of our games!");
}

void RatingPopupManager::GiveReward() { Foundation::SaveData::instance()->AddMoney(5000); }

// Restores time without touching the screen or isVisible; the scale is 1 until ShowScreen has
// remembered another.
void RatingPopupManager::NoPrompt() { SetTimeScales(defaultTimeScale); }

// The names are plain strings beside the member pointers, so renaming a member in code does not
// change the name registered here.
AERO_TYPE(RatingPopupManager, "RatingPopupManager", Engine::Component) {
    t.Field("ratingLabel", &RatingPopupManager::ratingLabel);
    t.Field("submitRatingButton", &RatingPopupManager::submitRatingButton);
    t.Field("thankYouForRating", &RatingPopupManager::thankYouForRating);
    t.Field("googlePlayDevUrl", &RatingPopupManager::googlePlayDevUrl);
    t.Field("appleDevUrl", &RatingPopupManager::appleDevUrl);
    t.Field("googlePlayLinkTemplate", &RatingPopupManager::googlePlayLinkTemplate);
    t.Field("amazonLinkTemplate", &RatingPopupManager::amazonLinkTemplate);
    t.Operation("ShowScreen", &RatingPopupManager::ShowScreen);
    t.Operation("SubmitRating", &RatingPopupManager::SubmitRating);
    t.Operation("RateLater", &RatingPopupManager::RateLater);
    t.Operation("HideScreen", &RatingPopupManager::HideScreen);
    t.Operation("OpenAppStorePage", &RatingPopupManager::OpenAppStorePage);
    t.Operation("OpenMoreGamesLink", &RatingPopupManager::OpenMoreGamesLink);
    t.Operation("GiveReward", &RatingPopupManager::GiveReward);
    t.Operation("NoPrompt", &RatingPopupManager::NoPrompt);
}

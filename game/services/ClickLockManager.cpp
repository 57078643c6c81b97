/*
 * Runs the wait overlay as a stack of entries that share one label, background and skip button. A
 * push paints these shared parts for the new entry; a pop restores the label and skip button for
 * the entry beneath, or hides the overlay when none is left. Update adds real time to entries that
 * allow skipping and reveals the button at the limit. An entry that hid the ad banner carries a
 * mark, so that its own pop asks for the banner back.
 */
#include "game/services/ClickLockManager.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdMob_Manager.h"

namespace {
Engine::Ref<ClickLockManager>& Stored() { return Engine::RuntimeStatic<Engine::Ref<ClickLockManager>>(); }

// A slot that is negative or past the end of the list counts as no wanted banner, so the index is
// checked before it is used.
bool ActiveBannerWanted(const AdMob_Manager& ads) {
    int slot = ads.activeBannerRefId;
    return slot >= 0 && slot < static_cast<int>(ads.bannerWantedVisible.size()) && ads.bannerWantedVisible[slot];
}
}  // namespace

ClickLockManager* ClickLockManager::Instance() { return Stored().Get(); }

void ClickLockManager::Awake() {
    // While the stored instance lives, a later one does not replace it.
    if (!Stored()) Stored() = this;
}

void ClickLockManager::SetSkipVisible(bool visible) {
    if (Engine::GameObject* skip = skipOverlay.Get()) skip->SetActive(visible);
}

void ClickLockManager::ShowClickLock(const std::string& message, bool showSkipAfterTime, bool closeAllPrevious,
                                     bool instantlyShowSkip, bool silentSkip, bool opaqueBackground) {
    if (closeAllPrevious) {
        adMobBannerHideDepth = 0;
        activeClickLocks.clear();
    }
    // The entry must be on the stack before the banner step below, which marks it through back().
    activeClickLocks.emplace_back(message, showSkipAfterTime, silentSkip);
    if (Engine::Text* label = centerText.Get()) label->SetText(message);
    if (Engine::Image* image = background.Get()) image->colour.a = opaqueBackground ? 1.0f : 0.8f;
    SetSkipVisible(instantlyShowSkip);
    if (Engine::GameObject* root = container.Get()) root->SetActive(true);
    isVisible = true;

    AdMob_Manager* ads = AdMob_Manager::instance();
    if (ads != nullptr && ActiveBannerWanted(*ads)) {
        wasAdMobBannerVisible = true;
        ++adMobBannerHideDepth;
        // The mark belongs to the entry because wasAdMobBannerVisible is overwritten by the next
        // push and could not tell which pop has to restore the banner.
        activeClickLocks.back().hidBanner = true;
        ads->HideBannerAd(true);
    } else {
        wasAdMobBannerVisible = false;
    }
}

void ClickLockManager::HideClickLock() {
    bool poppedHidBanner = false;
    if (!activeClickLocks.empty()) {
        // Read before the pop, which destroys the entry.
        poppedHidBanner = activeClickLocks.back().hidBanner;
        activeClickLocks.pop_back();
    }
    if (activeClickLocks.empty()) {
        SetSkipVisible(false);
        if (Engine::GameObject* root = container.Get()) root->SetActive(false);
        isVisible = false;
    } else {
        const ActiveClickLockStorage& top = activeClickLocks.back();
        // Covered entries keep ageing, so one with 25 s behind it shows its button at once when
        // uncovered, while one with 12 s waits 8 more.
        SetSkipVisible(top.showSkipAfterTime && top.visibleTime >= SkipAfterSeconds);
        // The uncovered wait says what it is waiting for again.
        if (Engine::Text* label = centerText.Get()) label->SetText(top.centerTextString);
    }
    // Only the pop of an entry that hid the banner ends an overlay level of the ads manager.
    if (poppedHidBanner) {
        if (adMobBannerHideDepth > 0) --adMobBannerHideDepth;
        if (AdMob_Manager* ads = AdMob_Manager::instance()) ads->ShowBannerAd(ads->activeBannerRefId, false);
    }
}

// With no entry left nothing is raised. Otherwise the pop comes first, so listeners already see
// the reduced stack.
void ClickLockManager::SkipClickLock() {
    if (activeClickLocks.empty()) return;
    HideClickLock();
    OnClickLockSkipped.Raise();
}

void ClickLockManager::ResetTimer() {
    for (auto& entry : activeClickLocks) entry.visibleTime = 0;
    SetSkipVisible(false);
}

void ClickLockManager::Update() {
    // Time counts only while the overlay is up and the app is focused and running.
    if (!isVisible || !appInFocus || appIsPaused) return;
    // Unscaled time lets the wait go on when the game's time scale is zero.
    float dt = Engine::Time::unscaledDeltaTime();
    for (auto& entry : activeClickLocks) {
        if (!entry.showSkipAfterTime) continue;
        entry.visibleTime += dt;
        if (entry.visibleTime >= SkipAfterSeconds) SetSkipVisible(true);
    }
}

// Both losing and regaining focus restart the wait: 19 s shown before leaving the app count for
// nothing on return, and a button already visible is hidden again.
void ClickLockManager::OnApplicationFocus(bool focused) {
    appInFocus = focused;
    ResetTimer();
}

// Pausing and resuming restart the wait in the same way.
void ClickLockManager::OnApplicationPause(bool paused) {
    appIsPaused = paused;
    ResetTimer();
}

AERO_TYPE(ClickLockManager, "ClickLockManager", Engine::Component) {
    t.Field("container", &ClickLockManager::container);
    t.Field("centerText", &ClickLockManager::centerText);
    t.Field("skipOverlay", &ClickLockManager::skipOverlay);
    t.Field("background", &ClickLockManager::background);
    t.Operation("SkipClickLock", &ClickLockManager::SkipClickLock);
    t.Operation("HideClickLock", &ClickLockManager::HideClickLock);
}

/*
 * Mirrors the state of MobileAds on a canvas once per frame. LateUpdate asks MobileAds which
 * banners are on screen and which full-screen advert is open, then creates, moves, labels or
 * destroys its own objects to match. The only state of its own that it keeps between frames is the
 * list pairing each banner id with its copy. Input goes the other way through Close, whose effect
 * shows once a later LateUpdate finds no open advert.
 */
#include "sdk/ads/AdvertPlaceholderView.h"

#include <algorithm>

#include "engine/core/Finds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/ads/MobileAds.h"

namespace Sdk::Ads {
namespace {

const char* Title(FullScreenAd::Kind kind) {
    switch (kind) {
        case FullScreenAd::Kind::Interstitial: return "Interstitial advert (stand-in)";
        case FullScreenAd::Kind::Rewarded: return "Rewarded advert (stand-in)";
        case FullScreenAd::Kind::RewardedInterstitial: return "Rewarded interstitial advert (stand-in)";
    }
    return "Advert (stand-in)";
}

}  // namespace

void AdvertPlaceholderView::LateUpdate() {
    DrawBanners();
    DrawFullScreen();
}

void AdvertPlaceholderView::DrawBanners() {
    std::vector<std::shared_ptr<BannerView>> onScreen = MobileAds::Get().BannersOnScreen();
    // Copies of banners that went, or whose copy went with a scene change, are dropped first.
    std::erase_if(banners, [&](const Shown& shown) {
        // Matched by banner id, not unit id, since two banners may share a unit.
        bool still = std::any_of(onScreen.begin(), onScreen.end(),
                                 [&](const auto& view) { return view->Id() == shown.bannerId; });
        Engine::GameObject* copy = shown.object.Get();
        // An entry survives only with both a banner on screen and a live copy; the drawing loop
        // below relies on this when it uses the copy.
        if (still && copy != nullptr) return false;
        if (copy != nullptr) Engine::Object::Destroy(copy);
        return true;
    });
    // Checked after the clean-up, so copies of departed banners go even when no template is set.
    Engine::GameObject* original = bannerTemplate.Get();
    if (original == nullptr) return;
    const Engine::Canvas* canvas = GetComponent<Engine::Canvas>();
    // ScreenRect is in pixels but positions and sizes here are in canvas units, so both are
    // divided by this factor; zero or less falls back to 1 to keep the division valid.
    float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    if (scale <= 0) scale = 1.0f;
    for (const auto& view : onScreen) {
        auto it = std::find_if(banners.begin(), banners.end(), [&](const Shown& s) { return s.bannerId == view->Id(); });
        if (it == banners.end()) {
            Engine::GameObject* copy = Engine::Instantiate(original, transform());
            if (copy == nullptr) return;
            // Named by unit id, so scripts find the banner they expect.
            copy->SetName("Banner " + view->UnitId());
            copy->SetActive(true);
            // Full-screen adverts cover banners: the panel stays the last child, drawn over the copies.
            if (Engine::GameObject* panel = fullScreenPanel.Get())
                panel->transform()->SetSiblingIndex(static_cast<int>(transform()->Children().size()) - 1);
            banners.push_back({view->Id(), copy});
            // push_back may reallocate the vector, which leaves the old iterator invalid.
            it = banners.end() - 1;
        }
        Engine::GameObject* copy = it->object.Get();
        Engine::Rect area = view->ScreenRect();
        if (auto* rect = copy->GetComponent<Engine::RectTransform>()) {
            // Top-left anchored, so the SDK's top-left coordinates carry over with y turned down.
            rect->anchorMin = {0, 1};
            rect->anchorMax = {0, 1};
            rect->pivot = {0, 1};
            // With scale 2, a 320 × 50 pixel banner at (480, 670) gets position (240, -335) and
            // size 160 × 25.
            rect->anchoredPosition = {area.x / scale, -area.y / scale};
            rect->sizeDelta = {area.width / scale, area.height / scale};
        }
        if (auto* label = copy->GetComponentInChildren<Engine::Text>(true))
            label->SetText("Banner advert (stand-in)  " + view->UnitId());
    }
}

void AdvertPlaceholderView::DrawFullScreen() {
    Engine::GameObject* panel = fullScreenPanel.Get();
    if (panel == nullptr) return;
    std::shared_ptr<FullScreenAd> ad = MobileAds::Get().OpenAdvert();
    if (panel->activeSelf() != (ad != nullptr)) panel->SetActive(ad != nullptr);
    if (!ad) return;
    if (Engine::Text* title = fullScreenTitle.Get()) title->SetText(Title(ad->GetKind()));
    if (Engine::Text* unit = fullScreenUnit.Get()) unit->SetText(ad->UnitId());
    if (Engine::GameObject* reward = rewardEarned.Get()) {
        // RewardOnClose is filled when the advert opens and stays empty when the script pays after
        // the close, so the mark is not shown in that case.
        bool earned = ad->RewardOnClose().has_value();
        if (reward->activeSelf() != earned) reward->SetActive(earned);
    }
}

// The result is dropped: with no open advert, or no pending close, the press does nothing.
void AdvertPlaceholderView::Close() { MobileAds::Get().CloseOpenAdvert(); }

}  // namespace Sdk::Ads

using Sdk::Ads::AdvertPlaceholderView;
AERO_TYPE(Sdk::Ads::AdvertPlaceholderView, "Sdk.Ads.AdvertPlaceholderView", Engine::Component) {
    t.Field("bannerTemplate", &AdvertPlaceholderView::bannerTemplate);
    t.Field("fullScreenPanel", &AdvertPlaceholderView::fullScreenPanel);
    t.Field("fullScreenTitle", &AdvertPlaceholderView::fullScreenTitle);
    t.Field("fullScreenUnit", &AdvertPlaceholderView::fullScreenUnit);
    t.Field("rewardEarned", &AdvertPlaceholderView::rewardEarned);
    t.Operation("Close", &AdvertPlaceholderView::Close);
}

/*
 * Keeps one banner's state and works out where it lies in pixels. Apart from Destroy, calls that
 * act on the banner pass through Usable first; most then record themselves with the owner and set
 * plain fields, which IsOnScreen and ScreenRect read later. LoadAd hands the banner to MobileAds,
 * which sets `loaded` when the scripted answer is a fill. Sizes and custom positions are held in
 * dp and converted against the screen given at construction.
 */
#include "sdk/ads/BannerView.h"

#include <cmath>

#include "engine/core/Log.h"
#include "sdk/ads/MobileAds.h"

namespace Sdk::Ads {

BannerView::BannerView(MobileAds& owner, int id, std::string unitId, AdSize size, AdPosition position, Screen screen)
    : owner(owner), id(id), unitId(std::move(unitId)), size(size), position(position), screen(screen) {}

BannerView::BannerView(MobileAds& owner, int id, std::string unitId, AdSize size, int x, int y, Screen screen)
    : owner(owner), id(id), unitId(std::move(unitId)), size(size), customPosition(true), x(x), y(y), screen(screen) {}

// After Destroy the call is reported by name and the caller returns without changing the banner.
bool BannerView::Usable(const char* call) {
    if (!destroyed) return true;
    owner.ReportUseAfterDestroy("BannerView " + std::to_string(id), call);
    return false;
}

void BannerView::LoadAd(const AdRequest&) {
    if (!Usable("LoadAd")) return;
    // shared_from_this needs the banner to be owned by a shared_ptr already, as make_shared in
    // CreateBannerView ensures; the pending load then keeps it alive.
    owner.LoadBanner(shared_from_this());
}

void BannerView::Show() {
    if (!Usable("Show")) return;
    owner.Record("BannerView.Show", {{"banner", id}});
    // `visible` starts true, so a loaded banner appears without Show; the call matters after a
    // Hide.
    visible = true;
}

void BannerView::Hide() {
    if (!Usable("Hide")) return;
    owner.Record("BannerView.Hide", {{"banner", id}});
    visible = false;
}

void BannerView::SetPosition(AdPosition value) {
    if (!Usable("SetPosition")) return;
    owner.Record("BannerView.SetPosition", {{"banner", id}, {"position", AdPositionName(value)}});
    position = value;
    customPosition = false;
}

void BannerView::SetPosition(int newX, int newY) {
    if (!Usable("SetPosition")) return;
    owner.Record("BannerView.SetPosition", {{"banner", id}, {"x", newX}, {"y", newY}});
    x = newX;
    y = newY;
    customPosition = true;
}

void BannerView::Destroy() {
    // exchange sets the flag and returns the old value in one atomic step, so of two competing
    // calls just one counts as the first.
    if (destroyed.exchange(true)) {
        owner.Record("BannerView.Destroy", {{"banner", id}, {"again", true}});
        Engine::Log::Warning("BannerView " + std::to_string(id) + " destroyed twice");
        return;
    }
    owner.Record("BannerView.Destroy", {{"banner", id}});
}

float BannerView::GetWidthInPixels() const {
    if (size.Width() == AdSize::FullWidth) return static_cast<float>(screen.widthPx);
    return size.Width() * screen.dpi / 160.0f;
}

float BannerView::GetHeightInPixels() const {
    int heightDp = size.Height();
    if (heightDp == AdSize::AutoHeight) {
        // The smart banner's height follows the screen's height in dp.
        float screenDp = screen.heightPx * 160.0f / screen.dpi;
        // A 1080 pixel high screen at 320 dpi is 540 dp, so the banner is 50 dp, or 100 pixels,
        // high.
        heightDp = screenDp <= 400 ? 32 : screenDp <= 720 ? 50 : 90;
    }
    return heightDp * screen.dpi / 160.0f;
}

Engine::Rect BannerView::ScreenRect() const {
    float w = GetWidthInPixels();
    float h = GetHeightInPixels();
    float screenW = static_cast<float>(screen.widthPx);
    float screenH = static_cast<float>(screen.heightPx);
    // Custom coordinates are dp from the top-left corner: x = 10 at 320 dpi is 20 pixels. They are
    // not clamped, so the banner may lie partly off the screen.
    if (customPosition) return {x * screen.dpi / 160.0f, y * screen.dpi / 160.0f, w, h};
    float left = 0, centre = (screenW - w) / 2, right = screenW - w;
    float top = 0, middle = (screenH - h) / 2, bottom = screenH - h;
    // On 1280 × 720 at 160 dpi, a 320 × 50 banner at Bottom has x = (1280 - 320) / 2 = 480 and y =
    // 720 - 50 = 670.
    switch (position) {
        case AdPosition::Top: return {centre, top, w, h};
        case AdPosition::Bottom: return {centre, bottom, w, h};
        case AdPosition::TopLeft: return {left, top, w, h};
        case AdPosition::TopRight: return {right, top, w, h};
        case AdPosition::BottomLeft: return {left, bottom, w, h};
        case AdPosition::BottomRight: return {right, bottom, w, h};
        case AdPosition::Center: return {centre, middle, w, h};
    }
    return {centre, top, w, h};
}

}  // namespace Sdk::Ads

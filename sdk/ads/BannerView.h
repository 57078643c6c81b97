#pragma once
// A banner view: made for a unit id, size and position, loaded on request, shown, hidden, moved, destroyed.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "sdk/ads/AdSize.h"
#include "sdk/ads/AdTypes.h"

namespace Sdk::Ads {

class MobileAds;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    struct Screen {
        int widthPx = 1280;
        int heightPx = 720;
        float dpi = 160;
    };
    // Made by MobileAds.
    BannerView(MobileAds& owner, int id, std::string unitId, AdSize size, AdPosition position, Screen screen);
    BannerView(MobileAds& owner, int id, std::string unitId, AdSize size, int x, int y, Screen screen);

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void SetPosition(AdPosition position);
    void SetPosition(int x, int y);
    // Idempotent; a second destroy is reported, as is every use after the first.
    void Destroy();
    // Width and height in screen pixels: dp × dpi / 160; full width is the screen's width.
    float GetWidthInPixels() const;
    float GetHeightInPixels() const;
    // Where the banner lies on the screen, in pixels from the top-left corner.
    Engine::Rect ScreenRect() const;

    std::function<void()> onBannerAdLoaded;
    std::function<void(const LoadAdError&)> onBannerAdLoadFailed;

    // What the player would see.
    int Id() const { return id; }
    const std::string& UnitId() const { return unitId; }
    const AdSize& Size() const { return size; }
    bool IsLoaded() const { return loaded; }
    // Shown and loaded and not destroyed.
    bool IsOnScreen() const { return visible && loaded && !destroyed; }
    bool IsHidden() const { return !visible; }
    bool UsesCustomPosition() const { return customPosition; }
    AdPosition Position() const { return position; }
    int X() const { return x; }
    int Y() const { return y; }
    bool IsDestroyed() const { return destroyed; }

private:
    friend class MobileAds;
    bool Usable(const char* call);

    MobileAds& owner;
    int id;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool customPosition = false;
    int x = 0;
    int y = 0;
    Screen screen;
    bool visible = true;
    bool loaded = false;
    std::atomic<bool> destroyed{false};
};

}  // namespace Sdk::Ads

#pragma once
// The ads manager: banner, interstitial and rewarded slots over ordered ad-unit lists.
// Only the operations the game's ad policy calls exist so far; each records what was asked of it.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

class AdMob_Manager : public Engine::Component {
public:
    enum class BannerSizeType { NONE = 0, SMARTBANNER = 1, BANNER = 2, LEADERBOARD = 3, MEDIUMRECTANGLE = 4 };
    enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

    // The first manager created; null when none is loaded.
    static AdMob_Manager* instance();
    static Engine::Event<>& OnInterstitialAdClosed();

    void Awake() override;

    void HideBannerAd(int slot, bool overlay);
    void LoadBannerAd(BannerSizeType size, AdPosition position, bool displayImmediately, int slot);
    void ShowInterstitialAd(bool useWaitScreen, int interstitialRefId);
    void LoadInterstitialAd(bool displayImmediately, bool useWaitScreen);

    // What was asked, in order ("HideBannerAd(1, false)" ...), for the logs and for tests.
    std::vector<std::string> requests;
};

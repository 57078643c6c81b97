#pragma once
// The wait overlay: a stack of modal entries with a message that block input while the game waits for
// something outside it, with a skip button after 20 s of real time; it hides the ad banner meanwhile.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

class ClickLockManager : public Engine::Component {
public:
    static constexpr float SkipAfterSeconds = 20.0f;

    struct ActiveClickLockStorage {
        ActiveClickLockStorage(std::string text, bool allowShowSkipAfterTime, bool doSilentSkip)
            : centerTextString(std::move(text)), showSkipAfterTime(allowShowSkipAfterTime), silentSkip(doSilentSkip) {}
        std::string centerTextString;
        bool showSkipAfterTime = false;
        // Recorded only.
        bool silentSkip = false;
        // Real seconds shown.
        float visibleTime = 0;
        // This entry's push hid the banner, so its pop gives it back.
        bool hidBanner = false;
    };

    // The first one created; none when none is loaded.
    static ClickLockManager* Instance();

    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

    void ShowClickLock(const std::string& message, bool showSkipAfterTime, bool closeAllPrevious,
                       bool instantlyShowSkip, bool silentSkip, bool opaqueBackground);
    void HideClickLock();
    // The skip button.
    void SkipClickLock();
    void ResetTimer();
    int activeClickLockCount() const { return static_cast<int>(activeClickLocks.size()); }

    // Raised after the skip button has taken the top entry away (whoever waits under it may give up).
    Engine::Event<> OnClickLockSkipped;
    std::vector<ActiveClickLockStorage> activeClickLocks;
    Engine::Ref<Engine::GameObject> container;
    Engine::Ref<Engine::Text> centerText;
    Engine::Ref<Engine::GameObject> skipOverlay;
    Engine::Ref<Engine::Image> background;
    bool isVisible = false;
    bool appInFocus = true;
    bool appIsPaused = false;
    bool wasAdMobBannerVisible = false;
    int adMobBannerHideDepth = 0;

private:
    void SetSkipVisible(bool visible);
};

#pragma once
// The hidden tap area of the options screen: twenty quick taps after a slow one open the on-screen keyboard,
// and a confirmed code typed there shows the debug panel, deletes the stored settings or forces the very
// weak device mode. The codes are settings, compared exactly (case counts).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/TouchScreenKeyboard.h"

namespace Foundation {

class EnableDebugHUD : public Engine::Component, public Engine::IPointerClickHandler {
public:
    // Taps closer together than this (game time) count as quick.
    static constexpr float QuickTapSeconds = 0.5f;
    static constexpr int QuickTapsBeforeKeyboard = 19;
    static constexpr int RestartToastSeconds = 10;
    static constexpr const char* RestartToast = "All saved data deleted. Restart the app to start over.";

    void Awake() override;
    void Update() override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    // The code compared with the confirmed text, through its effect.
    void Evaluate(const std::string& text);

    std::string showHudCode = "59melons";
    std::string wipeSavesCode = "wipesaves";
    std::string miniGfxCode = "minigfx";

    // The open keyboard, or one closed without confirming (never evaluated), or none.
    std::shared_ptr<Engine::TouchScreenKeyboard> t;
    float lastTime = 0;
    int j = 0;
};

}  // namespace Foundation

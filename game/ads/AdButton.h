#pragma once
// A clickable interface element that asks for an interstitial a few frames after it is clicked.
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

class AdButton : public Engine::Component, public Engine::IPointerClickHandler {
public:
    static constexpr int ClickDelayFrames = 4;
    void OnPointerClick(Engine::PointerEventData& eventData) override;
};

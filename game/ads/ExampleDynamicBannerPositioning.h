#pragma once
// Sizes and places the large centre banner in the free area between a top margin, the in-game side bar on the
// right and the button row at the bottom, inside the safe area on the left, and loads it into banner slot 1.
// The layout is copied from the in-game screen and measured once, when the component is made.
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "game/foundation/SceneSingleton.h"

namespace Engine {
class CanvasScaler;
class RectTransform;
}  // namespace Engine

class ExampleDynamicBannerPositioning : public Foundation::SceneSingleton<ExampleDynamicBannerPositioning> {
public:
    static constexpr int CenterBannerSlot = 1;

    // Registered when the accessor first finds it; lives and dies with its scene.
    void Awake() override;

    void UpdateBannerScaling(bool displayAdImmediately);
    int PxToDp(int pixels);
    float PxToDp(float pixels);
    int DpToPx(int dp);
    float DpToPx(float dp);
    float ConvertCanvasUnitsToPixels(float canvasUnits) const;

    // The in-game interface's layout, copied at creation from the in-game screen's banner settings.
    Engine::Ref<Engine::CanvasScaler> containingCanvas;
    Engine::Ref<Engine::RectTransform> sideBarRectTransform;
    Engine::Ref<Engine::RectTransform> bottomButtonRectTransform;
    Engine::Vector2 adMarginPixels;

    // Measured at creation.
    float cachedScreenWidth = 0;
    float cachedScreenHeight = 0;
    float dpi = 160;
    float sideBarWidth = 0;
    float bottomButtonHeight = 0;

private:
    float UsableDpi();
    float ReferenceWidth() const;
};

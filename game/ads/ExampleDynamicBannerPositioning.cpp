/*
 * Turns the free part of the screen into a banner request in dp. Awake takes the layout and
 * measures screen, density, side bar and button row in pixels; UpdateBannerScaling subtracts them
 * from the screen, converts the result and hands size and position to the ads manager. Awake has
 * to run first, since the cached width is used as a divisor. The safe area is read on each update,
 * while the other measurements stay as cached.
 */
#include "game/ads/ExampleDynamicBannerPositioning.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdMob_Manager.h"
#include "game/services/ZumbrelCore.h"
#include "game/ui/GeneralInterface.h"

namespace {
// Nearest integer, halves to the even neighbour, of a single-precision value.
int Nearest(float value) { return static_cast<int>(std::nearbyint(value)); }
}  // namespace

void ExampleDynamicBannerPositioning::Awake() {
    // The in-game screen holds the layout; without one the values set here stand.
    if (auto* shell = Game::UI::GeneralInterface::FindInstance()) {
        const auto& settings = shell->universalSquareBannerSettings;
        containingCanvas = settings.containingCanvas;
        sideBarRectTransform = settings.sideBarRectTransform;
        bottomButtonRectTransform = settings.bottomButtonRectTransform;
        adMarginPixels = settings.adMarginPixels;
    }
    const Engine::DeviceInfo& device = Engine::Runtime::Get().device();
    cachedScreenWidth = static_cast<float>(device.ScreenWidth());
    cachedScreenHeight = static_cast<float>(device.ScreenHeight());
    dpi = static_cast<float>(ZumbrelCore::GetDensity());
    // Pixels per canvas unit. The cached width must be set before this, because ReferenceWidth
    // falls back to it and then gives a factor of 1.
    float k = cachedScreenWidth / ReferenceWidth();
    // The gap between the bar and its anchor counts as part of the bar. With k = 2, an offset of
    // -10 and a width of 90 give 200 px.
    if (Engine::RectTransform* side = sideBarRectTransform.Get())
        sideBarWidth = (std::fabs(side->offsetMax().x) + side->rect().width) * k;
    if (Engine::RectTransform* bottom = bottomButtonRectTransform.Get())
        bottomButtonHeight = (std::fabs(bottom->offsetMax().y) + bottom->rect().height) * k;
}

float ExampleDynamicBannerPositioning::ReferenceWidth() const {
    const Engine::CanvasScaler* scaler = containingCanvas.Get();
    float reference = scaler != nullptr ? scaler->referenceWidth() : 0;
    return reference > 0 ? reference : cachedScreenWidth;
}

float ExampleDynamicBannerPositioning::UsableDpi() {
    // The fallback is stored, so later calls see it too; at 160 dpi one dp equals one pixel.
    if (dpi <= 0) dpi = 160;
    return dpi;
}

void ExampleDynamicBannerPositioning::UpdateBannerScaling(bool displayAdImmediately) {
    Engine::Rect safe = ZumbrelCore::GetScreenSafeArea(false);
    float W = cachedScreenWidth;
    float H = cachedScreenHeight;
    float mx = adMarginPixels.x;
    float my = adMarginPixels.y;
    // The second term is minus the right inset, so the left inset wins while the safe area lies inside the screen.
    float inset = std::max(safe.xMin(), safe.xMin() + safe.width - W);
    // The margin counts twice, once on the left and once before the side bar. W = 2400, inset 100,
    // margin 20 and bar 200 leave 2060 px, which is 1030 dp at 320 dpi.
    int widthPx = Nearest(W - (inset + (2 * mx + sideBarWidth)));
    // Only the top margin is taken off here; the button row bounds the other end.
    int heightPx = Nearest(H - (bottomButtonHeight + my));
    int xPx = Nearest((mx + inset) / W * W);
    int yPx = Nearest(my / H * H);
    int widthDp = PxToDp(widthPx);
    int heightDp = PxToDp(heightPx);
    // Bars and margins larger than the screen give a negative size, so the check comes after the
    // conversion and stops the request.
    if (widthDp <= 0 || heightDp <= 0) {
        Engine::Log::Error("Centre banner not loaded: its free area is " + std::to_string(widthDp) + " x " +
                           std::to_string(heightDp) + " dp");
        return;
    }
    if (AdMob_Manager* ads = AdMob_Manager::instance())
        ads->LoadBannerAd(widthDp, heightDp, PxToDp(xPx), PxToDp(yPx), displayAdImmediately, CenterBannerSlot);
}

// The cast selects the float overload; without it the call would resolve to this function and
// recurse without end. 101 px at 320 dpi is 50.5 dp and becomes 50, the even neighbour.
int ExampleDynamicBannerPositioning::PxToDp(int pixels) { return Nearest(PxToDp(static_cast<float>(pixels))); }

float ExampleDynamicBannerPositioning::PxToDp(float pixels) { return pixels * 160.0f / UsableDpi(); }

int ExampleDynamicBannerPositioning::DpToPx(int dp) { return Nearest(DpToPx(static_cast<float>(dp))); }

float ExampleDynamicBannerPositioning::DpToPx(float dp) { return UsableDpi() * dp / 160.0f; }

float ExampleDynamicBannerPositioning::ConvertCanvasUnitsToPixels(float canvasUnits) const {
    return canvasUnits * cachedScreenWidth / ReferenceWidth();
}

AERO_TYPE(ExampleDynamicBannerPositioning, "ExampleDynamicBannerPositioning", Engine::Component) {
    t.Field("containingCanvas", &ExampleDynamicBannerPositioning::containingCanvas);
    t.Field("sideBarRectTransform", &ExampleDynamicBannerPositioning::sideBarRectTransform);
    t.Field("bottomButtonRectTransform", &ExampleDynamicBannerPositioning::bottomButtonRectTransform);
    t.Field("adMarginPixels", &ExampleDynamicBannerPositioning::adMarginPixels);
    t.Operation("UpdateBannerScaling", &ExampleDynamicBannerPositioning::UpdateBannerScaling);
}

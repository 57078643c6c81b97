/*
 * Computes the pixels per canvas unit from the chosen scale mode, the screen size and its density.
 * Sizes that cannot be divided by fall back to a factor of 1.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistration.h"

namespace Engine {

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize, float dpi) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor > 0 ? scaleFactor : 1;
        case ScaleMode::ConstantPhysicalSize: {
            float d = dpi > 0 ? dpi : fallbackScreenDPI;
            // A 192 dpi screen with a layout authored for 96 gives a factor of 2.
            return defaultSpriteDPI > 0 ? d / defaultSpriteDPI : 1;
        }
        case ScaleMode::ScaleWithScreenSize: break;
    }
    // Guards the divisions below and also keeps zero and negative ratios away from the logarithms.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 || screenSize.y <= 0) return 1;
    float wx = screenSize.x / referenceResolution.x;
    float wy = screenSize.y / referenceResolution.y;
    switch (screenMatchMode) {
        // The smaller ratio makes the canvas at least as large as the reference on both axes;
        // Shrink takes the larger, so it is at most that large.
        case ScreenMatchMode::Expand: return std::min(wx, wy);
        case ScreenMatchMode::Shrink: return std::max(wx, wy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending in log space keeps a half-way match symmetric between doubling and halving.
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With ratios 2 and 0.5 and a match of 0.5, the logs 1 and -1 blend to 0, giving a factor of
    // 1; a plain average would give 1.25.
    float logW = std::log2(wx), logH = std::log2(wy);
    return std::pow(2.0f, logW + (logH - logW) * m);
}

}  // namespace Engine

AERO_ENUM(Engine::CanvasScaler::ScaleMode,
          {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
AERO_ENUM(Engine::CanvasScaler::ScreenMatchMode, {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});

AERO_TYPE(Engine::CanvasScaler, "Engine.CanvasScaler", Engine::Component) {
    t.Field("uiScaleMode", &Engine::CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &Engine::CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &Engine::CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &Engine::CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &Engine::CanvasScaler::matchWidthOrHeight);
    t.Field("referencePixelsPerUnit", &Engine::CanvasScaler::referencePixelsPerUnit);
    t.Field("defaultSpriteDPI", &Engine::CanvasScaler::defaultSpriteDPI);
    t.Field("fallbackScreenDPI", &Engine::CanvasScaler::fallbackScreenDPI);
}

#pragma once
// How a canvas scales with the screen: fixed, by a reference resolution, or by physical size.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace Engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    bool IsBehaviour() const override { return false; }

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, in between a logarithmic blend.
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;
    // Points per inch the layout is authored for, and the screen's when it does not say.
    float defaultSpriteDPI = 96;
    float fallbackScreenDPI = 96;

    float referenceWidth() const { return referenceResolution.x; }
    // Screen pixels per canvas unit for a screen of this size and density.
    float ComputeScaleFactor(Vector2 screenSize, float dpi) const;
};

}  // namespace Engine

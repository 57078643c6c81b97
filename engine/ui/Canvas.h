#pragma once
// The root of an interface: where its elements are drawn (over the screen or in the world) and in which order.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas : public Component {
public:
    // Camera canvases are drawn and hit-tested like overlay ones, under them; world canvases are laid out
    // in their own units with the object's world matrix and are not hit-tested.
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    bool IsBehaviour() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // A nested canvas with its own order draws as a canvas of its own; otherwise it is part of its parent's.
    bool overrideSorting = false;
    float planeDistance = 100;

    // Screen pixels per canvas unit: the scaler's, or 1.
    float scaleFactor() const;
    // Canvas units of the whole screen (screen pixels for a scale factor of 1).
    Vector2 size() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The rectangle children are laid out in; centred pivot, mapped onto the whole screen.
    RectTransform::Layout RootLayout() const;
};

}  // namespace Engine

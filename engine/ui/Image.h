#pragma once
// A sprite or a flat colour in an element's rectangle: simple, nine-sliced, tiled or partly filled.
#include <string>

#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    // Content path of the sprite's texture; empty draws the flat colour.
    std::string sprite;
    Type type = Type::Simple;
    // Sliced: left, bottom, right, top borders in canvas units.
    Vector4 border;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: the starting corner or edge.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Sprite swap of a selectable (not authored); drawn in place of `sprite` when set.
    std::string overrideSprite;
    const std::string& activeSprite() const { return overrideSprite.empty() ? sprite : overrideSprite; }

    // Sizes the element to the sprite's pixels when the renderer knows the texture.
    void SetNativeSize();

    void AppendDrawItems(const RectTransform::Layout& layout, float groupAlpha, std::vector<UIDrawItem>& out) const override;
};

}  // namespace Engine

#pragma once
// A whole texture (or a part of it, by UV rectangle) in an element's rectangle.
#include <string>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class RawImage : public Graphic {
public:
    // Content path of the texture, or a name the renderer knows (a texture built at run time).
    std::string texture;
    Rect uvRect{0, 0, 1, 1};

    void SetNativeSize();
    void AppendDrawItems(const RectTransform::Layout& layout, float groupAlpha, std::vector<UIDrawItem>& out) const override;
};

}  // namespace Engine

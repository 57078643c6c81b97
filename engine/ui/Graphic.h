#pragma once
// Base of everything an interface draws (images, raw images, texts): colour and whether it takes pointers.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Colour.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

struct UIDrawItem;

class Graphic : public Component {
public:
    bool IsBehaviour() const override { return false; }

    Colour colour = Colour::White();
    // Hit tests find this graphic (and so its object and the handlers above it).
    bool raycastTarget = true;

    // The selectable's tint and a toggle's check fade, multiplied into the drawn colour (not authored).
    Colour tint = Colour::White();
    float fadeAlpha = 1;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
    Colour drawnColour(float groupAlpha = 1) const;
    // Appends what the renderer needs for this graphic, laid out as `layout`.
    virtual void AppendDrawItems(const RectTransform::Layout& layout, float groupAlpha, std::vector<UIDrawItem>& out) const = 0;

protected:
    // An item with this graphic's object, its quad on the screen and its colour.
    UIDrawItem BaseItem(const RectTransform::Layout& layout, float groupAlpha) const;
};

}  // namespace Engine

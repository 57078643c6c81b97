#pragma once
// Places its children in a row or a column with padding, spacing and alignment, writing their rectangles.
//
// Runs in the interface system's layout pass. Along an axis whose size the group controls, a child's
// preferred size is its LayoutElement's (0 without one) and the space left over goes to children with a
// flexible size (all of them when force-expanding); along other axes children keep their own size and are
// only placed.
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class LayoutGroup : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    bool IsBehaviour() const override { return false; }

    Axis axis = Axis::Horizontal;
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool reverseArrangement = false;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    // Writes the rectangles of the active children, the group being laid out as `own`.
    void Arrange(const RectTransform::Layout& own);
};

}  // namespace Engine

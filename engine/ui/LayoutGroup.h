#pragma once
// Places its children in a row or a column with padding, spacing and alignment, writing their rectangles.
//
// Runs in the interface system's layout pass. Along an axis whose size the group controls, a child's
// preferred size is its LayoutElement's (0 without one) and the space left over goes to children with a
// flexible size (all of them when force-expanding); along other axes children keep their own size and are
// only placed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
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

    virtual ~LayoutGroup() = default;
    // Writes the rectangles of the active children, the group being laid out as `own`.
    virtual void Arrange(const RectTransform::Layout& own);
    // The size in canvas units the group needs for its children (their minimum sizes with `minimum`),
    // the group being laid out as `own` now.
    virtual Vector2 PreferredSize(const RectTransform::Layout& own, bool minimum) const;

protected:
    struct Child {
        RectTransform* rect = nullptr;
        float preferred[2] = {0, 0};
        float minimum[2] = {0, 0};
        float flexible[2] = {0, 0};
        float current[2] = {0, 0};
    };
    // The active children that take part, in arrangement order (reversed when asked).
    std::vector<Child> Collect(const RectTransform::Layout& own) const;
    // 0 at the start of the axis (left, top), 1 at its end.
    static float AlignmentOnAxis(TextAnchor a, int axis);
};

}  // namespace Engine

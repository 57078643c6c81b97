#pragma once
// Places its children in cells of one size, row by row (or column by column), with padding, spacing and the
// block of cells aligned in the group.
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 cellSpacing;
    // Horizontal fills a row before the next; Vertical fills a column first.
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange(const RectTransform::Layout& own) override;
    Vector2 PreferredSize(const RectTransform::Layout& own, bool minimum) const override;

private:
    // Columns and rows for `count` children in an inner width and height.
    void Cells(int count, float innerWidth, float innerHeight, int& columns, int& rows) const;
};

}  // namespace Engine

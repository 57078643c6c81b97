/*
 * Lays children out in equal cells. Cells settles the column and row counts, Arrange aligns the
 * resulting block and places each child, and PreferredSize measures the same block, so both must
 * keep using the same counts.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/TypeRegistration.h"

namespace Engine {

void GridLayoutGroup::Cells(int count, float innerWidth, float innerHeight, int& columns, int& rows) const {
    // A constraint count of zero or less is taken as 1, since it is used as a divisor below.
    const int fixed = std::max(1, constraintCount);
    auto fitting = [](float inner, float cell, float gap) {
        // n cells have n - 1 gaps, so one gap is added to the space before dividing: 320 wide with
        // cells of 100 and gaps of 10 gives 330 / 110 = 3. The lower bounds prevent a division by
        // zero and yield one cell even when none fits.
        return std::max(1, static_cast<int>(std::floor((inner + gap) / std::max(cell + gap, 1e-3f))));
    };
    switch (constraint) {
    case Constraint::FixedColumnCount: columns = fixed; break;
    // Division rounded up: 5 children in 2 rows need (5 + 1) / 2 = 3 columns.
    case Constraint::FixedRowCount: columns = (count + fixed - 1) / fixed; break;
    case Constraint::Flexible:
        // When filling by columns, the height decides how many rows fit and the columns follow
        // from that.
        columns = startAxis == Axis::Horizontal ? fitting(innerWidth, cellSize.x, cellSpacing.x)
                                                : (count + fitting(innerHeight, cellSize.y, cellSpacing.y) - 1) /
                                                      fitting(innerHeight, cellSize.y, cellSpacing.y);
        break;
    }
    // No more columns than children, so 3 children under a fixed count of 5 are aligned as a block
    // of 3.
    columns = std::clamp(columns, 1, std::max(1, count));
    rows = (count + columns - 1) / columns;
    // Keeps the fixed rows even when unfilled: 2 children with 4 fixed rows still make a block 4
    // rows high.
    if (constraint == Constraint::FixedRowCount) rows = std::max(rows, fixed);
}

void GridLayoutGroup::Arrange(const RectTransform::Layout& ownLayout) {
    std::vector<Child> children = Collect(ownLayout);
    if (children.empty()) return;
    const Rect& own = ownLayout.rect;
    float inner[2] = {own.width - padding.left - padding.right, own.height - padding.top - padding.bottom};
    int columns = 1, rows = 1;
    Cells(static_cast<int>(children.size()), inner[0], inner[1], columns, rows);
    float block[2] = {columns * cellSize.x + (columns - 1) * cellSpacing.x, rows * cellSize.y + (rows - 1) * cellSpacing.y};
    // Shares out the space left over: 400 inside with a block of 320 and an alignment of 0.5
    // starts 40 past the padding. A block larger than the group makes this negative and spills
    // over the edges.
    float start[2] = {padding.left + (inner[0] - block[0]) * AlignmentOnAxis(childAlignment, 0),
                      padding.top + (inner[1] - block[1]) * AlignmentOnAxis(childAlignment, 1)};
    for (size_t i = 0; i < children.size(); ++i) {
        int index = static_cast<int>(i);
        // With 3 columns and 2 rows, child 4 goes to column 1, row 1 when filling rows, but to
        // column 2, row 0 when filling columns.
        int column = startAxis == Axis::Horizontal ? index % columns : index / rows;
        int row = startAxis == Axis::Horizontal ? index / columns : index % rows;
        RectTransform* r = children[i].rect;
        r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, start[0] + column * (cellSize.x + cellSpacing.x), cellSize.x);
        r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, start[1] + row * (cellSize.y + cellSpacing.y), cellSize.y);
    }
}

// The unnamed flag is ignored: minimum and preferred size are the same, as cells do not shrink.
// Under Flexible the result depends on the group's current rectangle.
Vector2 GridLayoutGroup::PreferredSize(const RectTransform::Layout& own, bool) const {
    int count = static_cast<int>(Collect(own).size());
    int columns = 1, rows = 1;
    if (count > 0)
        Cells(count, own.rect.width - padding.left - padding.right, own.rect.height - padding.top - padding.bottom, columns,
              rows);
    else columns = rows = 0;
    // With no children both counts are 0, and the max keeps the gaps from going negative, leaving
    // just the padding.
    return {padding.left + padding.right + columns * cellSize.x + std::max(0, columns - 1) * cellSpacing.x,
            padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * cellSpacing.y};
}

}  // namespace Engine

AERO_ENUM(Engine::GridLayoutGroup::Constraint, {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});

AERO_TYPE(Engine::GridLayoutGroup, "Engine.GridLayoutGroup", Engine::LayoutGroup) {
    t.Field("cellSize", &Engine::GridLayoutGroup::cellSize);
    t.Field("cellSpacing", &Engine::GridLayoutGroup::cellSpacing);
    t.Field("startAxis", &Engine::GridLayoutGroup::startAxis);
    t.Field("constraint", &Engine::GridLayoutGroup::constraint);
    t.Field("constraintCount", &Engine::GridLayoutGroup::constraintCount);
}

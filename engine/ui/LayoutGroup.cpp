/*
 * Turns a group's children into rectangles along a main axis and a cross axis, indexed 0 for x and
 * 1 for y. Collect gathers each participating child with its minimum, preferred, flexible and
 * current sizes. Arrange and PreferredSize both start from that list, so placing and measuring
 * agree on who takes part. Arrange then writes both axes of every collected child, replacing its
 * anchors, size and position.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine {

// Reads the anchor's number as a cell of a three-wide grid: the remainder is the column, the
// quotient the row. Number 5 gives 2 * 0.5 = 1 on x and 1 * 0.5 = 0.5 on y.
float LayoutGroup::AlignmentOnAxis(TextAnchor a, int axis) {
    int i = static_cast<int>(a);
    return axis == 0 ? (i % 3) * 0.5f : (i / 3) * 0.5f;
}

std::vector<LayoutGroup::Child> LayoutGroup::Collect(const RectTransform::Layout& ownLayout) const {
    std::vector<Child> children;
    for (Transform* t : transform()->Children()) {
        GameObject* go = t->gameObject();
        if (go == nullptr || !go->activeSelf()) continue;
        auto* r = go->GetComponent<RectTransform>();
        if (r == nullptr) continue;
        auto* e = go->GetComponent<LayoutElement>();
        // A disabled element counts as absent: its ignore flag has no effect here, nor do its
        // sizes below.
        if (e != nullptr && e->enabled() && e->ignoreLayout) continue;
        Child c;
        c.rect = r;
        Rect current = r->LayoutIn(ownLayout).rect;
        c.current[0] = current.width;
        c.current[1] = current.height;
        const bool controls[2] = {childControlWidth, childControlHeight};
        for (int ax = 0; ax < 2; ++ax) {
            // A controlled size comes only from the element (never from what the group wrote last time).
            float pref = controls[ax] ? 0.0f : current.size()[ax];
            float mn = 0, flex = 0;
            if (e != nullptr && e->enabled()) {
                float ep = ax == 0 ? e->preferredWidth : e->preferredHeight;
                float em = ax == 0 ? e->minWidth : e->minHeight;
                float ef = ax == 0 ? e->flexibleWidth : e->flexibleHeight;
                // Zero is a real request and replaces the value; only a negative number leaves it
                // alone. On an uncontrolled axis this changes the child's slot, not its size.
                if (ep >= 0) pref = ep;
                if (em >= 0) mn = em;
                if (ef >= 0) flex = ef;
            }
            bool expand = ax == 0 ? childForceExpandWidth : childForceExpandHeight;
            // Raises the weight to at least 1, so a child asking for 3 still gets three times the
            // share of one that asks for nothing.
            if (expand) flex = std::max(flex, 1.0f);
            c.minimum[ax] = mn;
            // The preferred size never falls below the minimum: preferred 20 with minimum 50
            // counts as 50.
            c.preferred[ax] = std::max(pref, mn);
            c.flexible[ax] = flex;
        }
        children.push_back(c);
    }
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    return children;
}

// Sums sizes along the main axis and takes the largest across it, then adds padding. A row with
// padding 5 + 5, children 30 and 40 and spacing 10 needs a width of 90. Without children the
// padding alone is returned.
Vector2 LayoutGroup::PreferredSize(const RectTransform::Layout& own, bool minimum) const {
    std::vector<Child> children = Collect(own);
    const int main = static_cast<int>(axis);
    float size[2] = {static_cast<float>(padding.left + padding.right), static_cast<float>(padding.top + padding.bottom)};
    float longest = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const Child& c = children[i];
        size[main] += (minimum ? c.minimum[main] : c.preferred[main]) + (i > 0 ? spacing : 0);
        longest = std::max(longest, minimum ? c.minimum[1 - main] : c.preferred[1 - main]);
    }
    size[1 - main] += longest;
    return {size[0], size[1]};
}

void LayoutGroup::Arrange(const RectTransform::Layout& ownLayout) {
    const Rect& own = ownLayout.rect;
    std::vector<Child> children = Collect(ownLayout);
    // Also keeps the unsigned size() - 1 below from wrapping around at zero.
    if (children.empty()) return;

    const int main = static_cast<int>(axis);
    const int cross = 1 - main;
    const float inner[2] = {own.width - padding.left - padding.right, own.height - padding.top - padding.bottom};
    const float startInset[2] = {static_cast<float>(padding.left), static_cast<float>(padding.top)};
    const bool control[2] = {childControlWidth, childControlHeight};

    // Main axis: preferred sizes, then the space left over shared by flexible weight.
    float total = spacing * static_cast<float>(children.size() - 1);
    float flexTotal = 0;
    for (auto& c : children) {
        total += c.preferred[main];
        flexTotal += c.flexible[main];
    }
    float extra = inner[main] - total;
    float position = startInset[main];
    // Alignment moves the whole run only when no flexible child absorbs the leftover. When the
    // children don't fit, the run starts at the padding and overflows at the far end.
    if (flexTotal <= 0 || extra < 0) position += std::max(0.0f, extra) * AlignmentOnAxis(childAlignment, main);
    for (auto& c : children) {
        float slot = c.preferred[main];
        // With inner size 300, two children of 50 and spacing 10, extra is 190; weights 1 and 3
        // give slots of 97.5 and 192.5, which fill the 300 together with the spacing.
        if (extra > 0 && flexTotal > 0) slot += extra * c.flexible[main] / flexTotal;
        // An uncontrolled child keeps its size and is aligned inside its slot instead of filling
        // it.
        float size = control[main] ? slot : c.current[main];
        float offset = control[main] ? 0 : (slot - size) * AlignmentOnAxis(childAlignment, main);
        // Insets count from the left or top, so a column fills downwards and alignment 0 means the
        // start on both axes.
        c.rect->SetInsetAndSizeFromParentEdge(main == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                              position + offset, size);
        position += slot + spacing;

        // Cross axis: the whole inner size for flexible children, else the preferred one, aligned.
        float available = inner[cross];
        float crossSize = control[cross] ? (c.flexible[cross] > 0 ? available : std::min(c.preferred[cross], available))
                                         : c.current[cross];
        // The minimum wins over the available space. The difference below then turns negative, and
        // alignment decides which side overflows: 100 available, minimum 120 and centred starts 10
        // before the padding edge.
        crossSize = std::max(crossSize, control[cross] ? c.minimum[cross] : crossSize);
        float crossPos = startInset[cross] + (available - crossSize) * AlignmentOnAxis(childAlignment, cross);
        c.rect->SetInsetAndSizeFromParentEdge(cross == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, crossPos,
                                              crossSize);
    }
}

}  // namespace Engine

// The numbers equal the enum's values, which the layout code uses as array indices.
AERO_ENUM(Engine::LayoutGroup::Axis, {{"Horizontal", 0}, {"Vertical", 1}});

AERO_RECORD(Engine::RectOffset, "Engine.RectOffset") {
    t.Field("left", &Engine::RectOffset::left);
    t.Field("right", &Engine::RectOffset::right);
    t.Field("top", &Engine::RectOffset::top);
    t.Field("bottom", &Engine::RectOffset::bottom);
}

AERO_TYPE(Engine::LayoutGroup, "Engine.LayoutGroup", Engine::Component) {
    t.Field("axis", &Engine::LayoutGroup::axis);
    t.Field("padding", &Engine::LayoutGroup::padding);
    t.Field("spacing", &Engine::LayoutGroup::spacing);
    t.Field("childAlignment", &Engine::LayoutGroup::childAlignment);
    t.Field("reverseArrangement", &Engine::LayoutGroup::reverseArrangement);
    t.Field("childControlWidth", &Engine::LayoutGroup::childControlWidth);
    t.Field("childControlHeight", &Engine::LayoutGroup::childControlHeight);
    t.Field("childForceExpandWidth", &Engine::LayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &Engine::LayoutGroup::childForceExpandHeight);
}
AERO_TYPE(Engine::HorizontalLayoutGroup, "Engine.HorizontalLayoutGroup", Engine::LayoutGroup) {}
AERO_TYPE(Engine::VerticalLayoutGroup, "Engine.VerticalLayoutGroup", Engine::LayoutGroup) {}

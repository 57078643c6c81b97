#pragma once
// A layout group that places its children in a column, top to bottom.
#include "engine/ui/LayoutGroup.h"

namespace Engine {

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() { axis = Axis::Vertical; }
};

}  // namespace Engine

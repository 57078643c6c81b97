#pragma once
// A layout group that places its children in a row, left to right.
#include "engine/ui/LayoutGroup.h"

namespace Engine {

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() { axis = Axis::Horizontal; }
};

}  // namespace Engine

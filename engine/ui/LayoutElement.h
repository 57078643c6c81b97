#pragma once
// Sizes a layout group's child asks for (negative = not set), or keeps it out of the group.
#include "engine/core/Component.h"

namespace Engine {

class LayoutElement : public Component {
public:
    bool IsBehaviour() const override { return false; }

    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};

}  // namespace Engine

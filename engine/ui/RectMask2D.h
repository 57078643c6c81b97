#pragma once
// Clips what its element's descendants draw, and where they take pointers, to the element's rectangle.
#include "engine/core/Component.h"

namespace Engine {

class RectMask2D : public Component {
public:
    bool IsBehaviour() const override { return false; }
};

}  // namespace Engine

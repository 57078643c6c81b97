#pragma once
// Keeps its element inside the device's safe area (clear of notches and rounded corners).
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

class SafeArea : public Component {
public:
    bool IsBehaviour() const override { return false; }

    bool conformX = true;
    bool conformY = true;

    // Sets the anchors of its element to the safe area as a fraction of the screen (the layout pass calls it).
    void Apply(const Rect& safeArea, Vector2 screenSize);
};

}  // namespace Engine

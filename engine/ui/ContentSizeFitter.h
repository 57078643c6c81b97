#pragma once
// Sizes its element to what the layout group on the same object needs, along the axes it fits.
#include "engine/core/Component.h"

namespace Engine {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    bool IsBehaviour() const override { return false; }

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace Engine

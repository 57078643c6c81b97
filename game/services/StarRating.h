#pragma once
// The rating screen's five star buttons: a click fills the stars up to it and tells the rating prompt.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Button;
}

class StarRating : public Engine::Component {
public:
    void Start() override;
    // Shows the filled image (each button's first child) of stars 0 to `index` and hides the later ones.
    void UpdateStars(int index);

    std::vector<Engine::Ref<Engine::Button>> stars;
};

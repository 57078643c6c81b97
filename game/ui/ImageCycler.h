#pragma once
// A slow slideshow: each picture grows from its size to 110% over 1,600 s of game time before the next shows.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Game::UI {

class ImageCycler : public Engine::Component {
public:
    void Start() override;
    void Update() override;

    std::vector<std::string> images;
    float i = 0;
    Engine::Ref<Engine::Image> img;
    float initX = 0;
    float initY = 0;
    int j = 0;
};

}  // namespace Game::UI

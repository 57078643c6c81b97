#pragma once
// Values a scene keeps beside a background picture; nothing reads them at run time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace Game::UI {

class BackgroundImageAdjuster : public Engine::Component {
public:
    float scale = 1;
    Engine::Ref<Engine::Image> img;
    float ratio = 1;
};

}  // namespace Game::UI

#pragma once
// Draws a 5-unit bar from one widget to another, following them while both are shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Game::UI {

class LineBetweenObjects : public Engine::Component {
public:
    static constexpr float Thickness = 5;

    void Start() override;
    void Update() override;
    // The left one (smaller local x) becomes the first end.
    void SetObjects(Engine::RectTransform* a, Engine::RectTransform* b);

    Engine::Ref<Engine::RectTransform> object1;
    Engine::Ref<Engine::RectTransform> object2;
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::RectTransform> rectTransform;
};

}  // namespace Game::UI

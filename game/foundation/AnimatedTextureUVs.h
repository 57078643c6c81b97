#pragma once
// Plays a sprite sheet on its renderer's shared material: cells left to right, top row first.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/MeshRenderer.h"

namespace Foundation {

class AnimatedTextureUVs : public Engine::Component {
public:
    void Awake() override;
    void Update() override;

    // Texture offset of a cell of a sheet with cells of `size` and `columns` columns.
    static Engine::Vector2 CellOffset(int index, int columns, const Engine::Vector2& size);

    int _uvTieX = 1;
    int _uvTieY = 1;
    float _fps = 10;
    int _lastIndex = -1;
    Engine::Ref<Engine::MeshRenderer> _myRenderer;
    Engine::Vector2 _size;

private:
    void SetFrame();
    bool materialReported = false;
};

}  // namespace Foundation

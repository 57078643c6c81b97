/*
 * Shows one cell of a sprite sheet at a time, chosen from the time since the level loaded. Awake
 * works out the cell size and finds the renderer, then SetFrame, run there and on each Update,
 * moves the material's texture window when the cell changes.
 */
#include "game/foundation/AnimatedTextureUVs.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/Material.h"

namespace Foundation {

void AnimatedTextureUVs::Awake() {
    // Guards the divisions below and the modulo in SetFrame against zero.
    if (_uvTieX <= 0 || _uvTieY <= 0) {
        Engine::Log::Warning("AnimatedTextureUVs on '" + GetName() + "' has a sheet without cells; it stays off", this);
        SetEnabled(false);
        return;
    }
    _size = {1.0f / static_cast<float>(_uvTieX), 1.0f / static_cast<float>(_uvTieY)};
    _myRenderer = GetComponent<Engine::MeshRenderer>();
    if (_myRenderer.Get() == nullptr) {
        SetEnabled(false);
        return;
    }
    SetFrame();
}

void AnimatedTextureUVs::Update() { SetFrame(); }

Engine::Vector2 AnimatedTextureUVs::CellOffset(int index, int columns, const Engine::Vector2& size) {
    int column = index % columns;
    int row = index / columns;
    // Texture v runs upward, so rows are counted down from 1. With 4 columns and 2 rows, index 5
    // is column 1, row 1, giving offset (0.25, 0).
    return {static_cast<float>(column) * size.x, 1.0f - size.y - static_cast<float>(row) * size.y};
}

void AnimatedTextureUVs::SetFrame() {
    Engine::MeshRenderer* renderer = _myRenderer.Get();
    if (renderer == nullptr) return;
    int cells = _uvTieX * _uvTieY;
    // At 10 frames per second, 1.25 s gives 12, which on 8 cells wraps to cell 4.
    int index = static_cast<int>(std::fmod(std::floor(static_cast<double>(Engine::Time::timeSinceLevelLoad()) * _fps), cells));
    // fmod keeps the sign, so a negative rate yields a negative index; -1 of 8 becomes 7 and the
    // sheet plays backwards.
    if (index < 0) index += cells;
    if (index == _lastIndex) return;
    Engine::Material* material = renderer->sharedMaterial.Get();
    // _lastIndex stays unchanged on this path, so the next Update tries again; the warning appears
    // once.
    if (material == nullptr) {
        if (!materialReported)
            Engine::Log::Warning("AnimatedTextureUVs on '" + GetName() + "' has a renderer without a material", this);
        materialReported = true;
        return;
    }
    material->SetTextureOffset("_MainTex", CellOffset(index, _uvTieX, _size));
    material->SetTextureScale("_MainTex", _size);
    _lastIndex = index;
}

}  // namespace Foundation

AERO_TYPE(Foundation::AnimatedTextureUVs, "Foundation.AnimatedTextureUVs", Engine::Component) {
    t.Field("_uvTieX", &Foundation::AnimatedTextureUVs::_uvTieX);
    t.Field("_uvTieY", &Foundation::AnimatedTextureUVs::_uvTieY);
    t.Field("_fps", &Foundation::AnimatedTextureUVs::_fps);
    t.Field("_lastIndex", &Foundation::AnimatedTextureUVs::_lastIndex);
    t.Field("_myRenderer", &Foundation::AnimatedTextureUVs::_myRenderer);
    t.Field("_size", &Foundation::AnimatedTextureUVs::_size);
}

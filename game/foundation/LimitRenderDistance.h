#pragma once
// Per-layer draw distances of the camera on this object, by graphics tier, measured from the camera.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/foundation/LayerRenderLimitData.h"

namespace Engine {
class Camera;
}

namespace Foundation {

class LimitRenderDistance : public Engine::Component {
public:
    std::vector<LayerRenderLimitData> renderLimitData;
    Engine::Ref<Engine::Camera> selfCamera;

    void Awake() override;
    void OnDestroy() override;
    void UpdateCameraRenderDistances();
    void GraphicsTierChanged() { UpdateCameraRenderDistances(); }
};

}  // namespace Foundation

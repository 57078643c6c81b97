#pragma once
// The aircraft's camera positions: exactly the one the shared position index names is live.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/IntSO.h"

namespace Game::Control {

class AircraftCameraSwitcher : public Engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    // On connect: shows the rigs and resets the shared index to the first position.
    void Initialize();
    void DeactivateCameras();
    void EnableCamera();
    // The cockpit's camera button: the next position, wrapping.
    void NextCamera();
    int CameraCount() const { return static_cast<int>(virtualCameras.size()); }

    Engine::Ref<Engine::GameObject> virtualCamerasParent;
    std::vector<Engine::Ref<Engine::GameObject>> virtualCameras;
    Engine::Ref<Foundation::IntSO> cameraPositionID;
    Engine::Ref<Foundation::Events::EventChannel> OnCamSwitcherInit;

private:
    Engine::Ref<Foundation::IntSO> subscribed;
    bool reportedRange = false;
};

}  // namespace Game::Control

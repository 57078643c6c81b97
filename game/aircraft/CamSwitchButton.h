#pragma once
// The camera-switch button: a press runs the calls bound to it in the scene.
#include "engine/core/Component.h"
#include "engine/core/SceneEvent.h"
#include "engine/ui/EventHandlers.h"

namespace Foundation::OnScreen {

class CamSwitchButton : public Engine::Component, public Engine::IPointerDownHandler {
public:
    void OnPointerDown(Engine::PointerEventData&) override { OnCamSwitchPressed.Invoke(); }

    Engine::SceneEvent<> OnCamSwitchPressed;
};

}  // namespace Foundation::OnScreen

/*
 * Keeps one camera object active according to a shared integer. Start() subscribes EnableCamera()
 * to the integer's change event, so NextCamera() and Initialize() write the index and leave the
 * switching to that listener. The listener reads the index afresh instead of receiving it, which
 * lets Initialize() call it directly too.
 */
#include "game/aircraft/AircraftCameraSwitcher.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"

namespace Game::Control {

void AircraftCameraSwitcher::Start() {
    if (Foundation::IntSO* id = cameraPositionID.Get()) {
        id->OnValueChanged.Subscribe(this, &AircraftCameraSwitcher::EnableCamera);
        // Remembers the object actually subscribed to, so OnDestroy() leaves the right one even if
        // cameraPositionID has been reassigned since.
        subscribed.Reset(id);
    }
}

void AircraftCameraSwitcher::OnDestroy() {
    if (Foundation::IntSO* id = subscribed.Get()) id->OnValueChanged.Unsubscribe(this, &AircraftCameraSwitcher::EnableCamera);
}

void AircraftCameraSwitcher::Initialize() {
    if (Engine::GameObject* parent = virtualCamerasParent.Get()) parent->SetActive(true);
    // Without a shared index there is no change event to wait for, so the first camera is switched
    // on directly.
    if (Foundation::IntSO* id = cameraPositionID.Get()) id->SetValue(0);
    else EnableCamera();
    if (OnCamSwitcherInit) OnCamSwitcherInit->RaiseEvent();
}

void AircraftCameraSwitcher::DeactivateCameras() {
    if (Engine::GameObject* parent = virtualCamerasParent.Get()) parent->SetActive(false);
}

void AircraftCameraSwitcher::EnableCamera() {
    int live = cameraPositionID ? cameraPositionID->value() : 0;
    // An index of 3 with three cameras falls back to camera 0; the shared value itself is left as
    // it was.
    if (live < 0 || live >= CameraCount()) {
        if (!reportedRange && !virtualCameras.empty())
            Engine::Log::Warning(gameObject()->GetName() + ": camera position " + std::to_string(live) +
                                     " exceeds virtualCameras; the first camera is used",
                                 this);
        reportedRange = true;
        live = 0;
    }
    for (int i = 0; i < CameraCount(); ++i)
        if (Engine::GameObject* cam = virtualCameras[static_cast<size_t>(i)].Get()) cam->SetActive(i == live);
}

void AircraftCameraSwitcher::NextCamera() {
    Foundation::IntSO* id = cameraPositionID.Get();
    if (id == nullptr || CameraCount() == 0) return;
    // With three cameras, index 2 goes to (2 + 1) % 3 = 0. The return above keeps an empty list
    // from causing a modulo by zero.
    id->SetValue((id->value() + 1) % CameraCount());
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftCameraSwitcher, "Game.Control.AircraftCameraSwitcher", Engine::Component) {
    using A = Game::Control::AircraftCameraSwitcher;
    t.Field("virtualCamerasParent", &A::virtualCamerasParent);
    t.Field("virtualCameras", &A::virtualCameras);
    t.Field("cameraPositionID", &A::cameraPositionID);
    t.Field("OnCamSwitcherInit", &A::OnCamSwitcherInit);
    t.Operation("Initialize", &A::Initialize);
    t.Operation("DeactivateCameras", &A::DeactivateCameras);
    t.Operation("EnableCamera", &A::EnableCamera);
    t.Operation("NextCamera", &A::NextCamera);
}

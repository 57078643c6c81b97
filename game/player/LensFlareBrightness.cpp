/*
 * Dims a lens flare in a straight line as the main camera moves away from it. Start looks up the
 * camera and flare, and Update sets the brightness from their distance.
 */
#include "game/player/LensFlareBrightness.h"

#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace Game::Core {

namespace {
Engine::Transform* MainCameraTransform() {
    Engine::Camera* main = Engine::Camera::main();
    return main != nullptr ? main->transform() : nullptr;
}
}  // namespace

void LensFlareBrightness::Start() {
    cam = MainCameraTransform();
    lensFlare = GetComponent<Engine::LensFlare>();
}

void LensFlareBrightness::Update() {
    // A scene load may replace the camera.
    if (cam.Get() == nullptr) cam = MainCameraTransform();
    Engine::Transform* camera = cam.Get();
    Engine::LensFlare* flare = lensFlare.Get();
    // Without a camera or flare the last brightness stays.
    if (camera == nullptr || flare == nullptr) return;
    // The clamp holds the flare at zero brightness beyond the set distance, which has to be above
    // zero. With distance 100 and the camera 25 away, t is 0.25 and brightness is 0.75 of the
    // default.
    t = Engine::Mathf::Clamp01(Engine::Vector3::Distance(transform()->position(), camera->position()) / distance);
    flare->brightness = defaultbrightness * (1 - t);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::LensFlareBrightness, "Game.Core.LensFlareBrightness", Engine::Component) {
    t.Field("distance", &Game::Core::LensFlareBrightness::distance);
    t.Field("cam", &Game::Core::LensFlareBrightness::cam);
    t.Field("defaultbrightness", &Game::Core::LensFlareBrightness::defaultbrightness);
    t.Field("lensFlare", &Game::Core::LensFlareBrightness::lensFlare);
    t.Field("t", &Game::Core::LensFlareBrightness::t);
}

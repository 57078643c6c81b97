/*
 * Checks the wheels each frame for a collider tagged as water, chooses the roll clip to suit, and
 * asks the flight model to land when a flying aircraft touches water. The animator's water pose is
 * handled apart from this: a downward ray sets it during the first frames, and SetAnimIsOnWater
 * sets it later from the isOnWater flag.
 */
#include "game/aircraft/Bombardier.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Animator.h"
#include "game/aircraft/AircraftAnimController.h"
#include "game/aircraft/AircraftPhysics.h"

namespace Game::Control {

using State = Foundation::AircraftPhysics::AircraftState;

void Bombardier::Start() {
    if (!aircraft) aircraft.Reset(GetComponent<Foundation::AircraftPhysics>());
    if (!animController) animController.Reset(GetComponentInChildren<AircraftAnimController>());
}

void Bombardier::SetPose(bool onWater) {
    if (AircraftAnimController* c = animController.Get())
        if (Engine::Animator* a = c->GetAnimator()) a->SetBool("IsOnWater", onWater);
}

void Bombardier::Probe() {
    Engine::GameObject* start = groundRay.Get();
    if (start == nullptr) return;
    Engine::RaycastHit hit;
    // Starting one unit above the marker lets the ray meet a surface level with it, and leaves
    // nine of its ten units below. The inverted mask skips the layers in vehicleMask. A miss
    // leaves the pose as it was, while a hit on anything but water clears it.
    Engine::Vector3 from = start->transform()->position() + Engine::Vector3::Up();
    if (Engine::Physics::Raycast(from, Engine::Vector3::Down(), hit, 10, ~vehicleMask.value))
        SetPose(hit.collider != nullptr && hit.collider->gameObject()->CompareTag(waterTag));
}

void Bombardier::Update() {
    ++frames;
    // With ProbeFrames at 10 this covers frames 2 to 11, which makes ten probes.
    if (frames >= 2 && frames <= ProbeFrames + 1) Probe();

    Foundation::AircraftPhysics* model = aircraft.Get();
    Engine::AudioClip* clip = nullptr;
    for (const auto& w : wheels) {
        Engine::WheelHit hit;
        bool touches = w != nullptr && w->GetGroundHit(hit) && hit.collider != nullptr;
        if (touches && hit.collider->gameObject()->CompareTag(waterTag)) {
            clip = water.Get();
            if (model != nullptr && model->aircraftState == State::Flying) {
                if (Engine::AudioSource* b = brake.Get()) b->mute = true;
                // Called again on each frame that the state is still Flying, because the model may
                // hold the landing back until its delay has passed.
                model->GetOnGround();
            }
            // Water on one wheel settles the clip: it replaces a ground clip chosen by an earlier
            // wheel, and stopping here keeps later wheels from changing it back.
            break;
        }
        // This goes by the model's state, not by the wheel's own contact. In flight with no wheel
        // on water, clip stays null and the source keeps the clip it has.
        if (model != nullptr && model->aircraftState == State::OnGround) {
            clip = ground.Get();
            if (Engine::AudioSource* b = brake.Get()) b->mute = false;
        }
    }
    // Setting a clip stops the sound: only a change is assigned.
    Engine::AudioSource* roll = wheelRoll.Get();
    if (roll != nullptr && clip != nullptr && roll->clip() != clip) roll->SetClip(clip);
}

void Bombardier::SetAnimIsOnWater() { StartCoroutine(AnimIsOnWater()); }

Engine::Routine Bombardier::AnimIsOnWater() {
    co_await Engine::NextFrame();
    // The flag is read after the wait, so a SetIsOnWater call made in between still counts.
    SetPose(isOnWater);
}

}  // namespace Game::Control

// The aircraft and animController references are not registered here; Start looks them up on the
// object and its children.
AERO_TYPE(Game::Control::Bombardier, "Game.Control.Bombardier", Engine::Component) {
    using A = Game::Control::Bombardier;
    t.Field("ground", &A::ground);
    t.Field("water", &A::water);
    t.Field("wheelRoll", &A::wheelRoll);
    t.Field("brake", &A::brake);
    t.Field("groundRay", &A::groundRay);
    t.Field("wheels", &A::wheels);
    t.Field("vehicleMask", &A::vehicleMask);
    t.Field("isOnWater", &A::isOnWater);
    t.Operation("SetIsOnWater", &A::SetIsOnWater);
    t.Operation("SetAnimIsOnWater", &A::SetAnimIsOnWater);
}

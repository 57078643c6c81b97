/*
 * Each frame Update runs one of three movers: the walk to a chosen vehicle, the parachute glide,
 * or the walk under the stick. targetVehicle ties the rest together: the Enter methods choose it,
 * EnterVehicle announces it on OnVehicleEnter, and SitInVehicle and ExitVehicle place the pilot
 * relative to it. Boarding and seating are separate calls, since EnterVehicle itself neither moves
 * the pilot nor touches the controller. SitInVehicle switches the controller off, which stops
 * Update until Land switches it on again.
 */
#include "game/player/CharacterMovement.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "game/foundation/GlobalVariables.h"
#include "game/missions/MissionInterface.h"
#include "game/player/VehicleChecker.h"

namespace Game::Core {

using Engine::Vector3;

namespace {
// Limits the downward velocity that Walk adds to its next move.
constexpr float MaxVerticalSpeed = 300;
constexpr float Easing = 7;  // animator floats per second
}  // namespace

// Layer names are resolved once here. OnControllerColliderHit skips a negative number, so an
// unresolved layer never matches.
void CharacterMovement::Awake() {
    vehicleLayerInt = Engine::LayerMask::NameToLayer(vehicleLayer);
    planeTubeLayerInt = Engine::LayerMask::NameToLayer(planeTubeLayer);
}

void CharacterMovement::Start() {
    controller.Reset(GetComponent<Engine::CharacterController>());
    animator.Reset(GetComponent<Engine::Animator>());
    audioSource.Reset(GetComponent<Engine::AudioSource>());
}

Game::Control::IControllable* CharacterMovement::target() const { return VehicleChecker::AsControllable(targetVehicle.Get()); }

Engine::GameObject* CharacterMovement::TargetObject() const {
    Engine::Component* vehicle = targetVehicle.Get();
    return vehicle != nullptr ? vehicle->gameObject() : nullptr;
}

bool CharacterMovement::ControllerEnabled() const {
    Engine::CharacterController* cc = controller.Get();
    return cc != nullptr && cc->enabled();
}

// Falls back to a component lookup because seating may be asked for before Start has filled the
// reference.
void CharacterMovement::SetControllerEnabled(bool on) {
    Engine::CharacterController* cc = controller ? controller.Get() : GetComponent<Engine::CharacterController>();
    if (cc != nullptr) cc->SetEnabled(on);
}

// Boarding in the middle of a move can seat the pilot and disable the controller. A turn applied
// after that would spoil the seated pose, so it is dropped, as is a vector too short to give a
// heading.
void CharacterMovement::SetForwardIfEnabled(const Vector3& forward) {
    if (ControllerEnabled() && forward.SqrMagnitude() > 1e-10f) transform()->SetForward(forward);
}

void CharacterMovement::Trigger(const char* name) {
    if (Engine::Animator* a = animator.Get()) a->SetTrigger(name);
}

// The remembered value changes only when the animator is written, so easing continues from what
// the animator really holds.
void CharacterMovement::SetEased(const char* name, float value, float& last) {
    if (Engine::Animator* a = animator.Get()) {
        a->SetFloat(name, value);
        last = value;
    }
}

void CharacterMovement::SetHorizontal(float value) { SetEased("Horizontal", value, lastHorizontal); }
void CharacterMovement::SetVertical(float value) { SetEased("Vertical", value, lastVertical); }
void CharacterMovement::SetParachute(float value) { SetEased("Parachute", value, lastParachute); }

void CharacterMovement::SetForwardDirection(bool wantForward) {
    if (Engine::Animator* a = animator.Get()) a->SetFloat("Forward", wantForward ? 1.0f : -1.0f);
}

void CharacterMovement::SetIsCharacterGoingTowardsVehicle(bool value) {
    if (_isCharacterGoingtowardsVehicle && !value) {
        // Cleared before the event, so listeners already see the walk as ended and a repeated
        // clear from one of them raises nothing more.
        _isCharacterGoingtowardsVehicle = false;
        OnCharacterStoppedGoingTowardvehicle.Raise();
    }
    _isCharacterGoingtowardsVehicle = value;
}

void CharacterMovement::Update() {
    Engine::CharacterController* cc = controller.Get();
    if (cc == nullptr || !cc->enabled()) return;
    const float dt = Engine::Time::deltaTime();
    const Vector3 f = transform()->forward();
    // The order sets the priority: a walk to a vehicle wins over the parachute, and the parachute
    // over the stick.
    if (_isCharacterGoingtowardsVehicle) WalkToVehicle(dt, f);
    else if (isParachuting) Glide(dt, f);
    else Walk(dt, f);
}

void CharacterMovement::WalkToVehicle(float dt, const Vector3& f) {
    Engine::GameObject* vehicle = TargetObject();
    // Any stick input cancels the walk, and so does losing the vehicle.
    if (direction.SqrMagnitude() > 0 || vehicle == nullptr) {
        SetIsCharacterGoingTowardsVehicle(false);
        return;
    }
    // Height is left out, so a vehicle whose origin lies well above the pilot still counts as
    // reached within 2 units on the level.
    Vector3 toVehicle = ProjectXZ(vehicle->transform()->position() - transform()->position());
    const float d = toVehicle.Magnitude();
    if (d < 2) {
        EnterVehicle();
        return;
    }
    Vector3 u = d > 0.00001f ? toVehicle / d : Vector3::Zero();
    // Gravity serves as a steady downward velocity here; nothing accumulates from frame to frame.
    Vector3 move = (u * speed + Engine::Physics::gravity()) * dt;
    controller->Move(move);
    // Boarding by touch inside the move may have destroyed or seated the pilot.
    if (!IsAlive() || !controller) return;
    const float length = move.Magnitude();
    if (length > 0) {
        Vector3 heading{move.x / length, 0, move.z / length};
        // Turns at most 360 degrees a second, for example 7.2 degrees in a frame of 0.02 s.
        Vector3 turned = Vector3::RotateTowards(f, heading, dt * 360 * Engine::Mathf::Deg2Rad, 0);
        SetForwardDirection(true);
        SetVertical(1);
        SetHorizontal(1);
        SetForwardIfEnabled(turned);
    }
}

// Glides forward along the pilot's own heading while the stick, smoothed over time, sets speed,
// sink, turn and bank.
void CharacterMovement::Glide(float dt, const Vector3& f) {
    const Vector3 w = transform()->TransformDirection(direction);
    // The share of the gap closed this frame; the clamp keeps a frame longer than a second from
    // overshooting the stick.
    const float t = Engine::Mathf::Clamp01(dt);
    delayedD = Vector3::Lerp(delayedD, w, t);
    delayedDOG = Vector3::Lerp(delayedDOG, direction, t);
    // Maps stick z from -1..1 to 0..1: pulled back gives 0, centred 0.5, pushed forward 1.
    const float p = 0.5f * delayedDOG.z + 0.5f;
    SetParachute(Engine::Mathf::MoveTowards(lastParachute, p, Easing * dt));
    const float glide = Engine::Mathf::Lerp(3 * speed, 9 * speed, p);
    // The cube keeps the sink low until the stick is well forward: p of 0.5 gives 2 + 13 * 0.125 =
    // 3.625, while p of 1 gives 15.
    const float sink = Engine::Mathf::Lerp(2, 15, p * p * p);
    controller->Move((f * glide + Vector3::Down() * sink) * dt);
    if (!IsAlive() || !controller) return;
    // delayedD only decides whether to turn; the rate comes from delayedDOG.x, up to 30 degrees a
    // second at full stick.
    if (delayedD.SqrMagnitude() >= 1e-10f)
        SetForwardIfEnabled(Engine::Quaternion::AngleAxis(dt * 30 * delayedDOG.x, Vector3::Up()) * f);
    // Banks against the turn, towards -30 degrees at full right stick, changing by no more than 60
    // degrees a second.
    parachuteAngle = Engine::Mathf::MoveTowards(parachuteAngle, -30 * delayedDOG.x, 60 * dt);
    if (ControllerEnabled()) {
        Vector3 e = transform()->eulerAngles();
        // Only the roll is replaced; pitch and yaw stay as the turn left them.
        transform()->SetEulerAngles({e.x, e.y, parachuteAngle});
    }
}

// Stick z drives the pilot along his heading and stick x turns him. Backward walking runs at a
// quarter of the pace: with speed 2, full forward gives 2 * 2.5 = 5 units a second and full back
// 1.25.
void CharacterMovement::Walk(float dt, const Vector3& f) {
    const float z = direction.z;
    float a = 0;
    if (z > 0.001f) a = z * speed;
    else if (z < -0.001f) a = 0.25f * z * speed;
    const Vector3 m = f * (a * 2.5f * dt);
    // Move is called only with forward or backward input, so a standing pilot keeps his place
    // while the animator floats ease to zero.
    if (m.Magnitude() > 0) {
        // Upward velocity counts as zero, so only falling carries over into the next move.
        const float c = Engine::Mathf::Clamp(controller->velocity().y, -MaxVerticalSpeed, 0.0f);
        // Gravity and the fall speed are added whole: the pilot snaps to the ground below at once.
        controller->Move(m + Vector3::Up() * c + Engine::Physics::gravity());
        if (!IsAlive() || !controller) return;
        SetForwardDirection(a > 0);
        SetHorizontal(Engine::Mathf::MoveTowards(lastHorizontal, 0, Easing * dt));
        float target = 0;
        // Off the ground the target stays 0 and the walk animation fades out. Backward steps use a
        // positive value because the sign is carried by the "Forward" float.
        if (controller->isGrounded()) target = a > 0 ? z : 0.25f * std::fabs(z);
        SetVertical(Engine::Mathf::MoveTowards(lastVertical, target, Easing * dt));
    } else {
        SetHorizontal(Engine::Mathf::MoveTowards(lastHorizontal, 0, Easing * dt));
        SetVertical(Engine::Mathf::MoveTowards(lastVertical, 0, Easing * dt));
    }
    const Vector3 w = transform()->TransformDirection(direction);
    if (w.SqrMagnitude() < 1e-10f) return;
    // The turn scales with sideways stick: at rotationSpeed 3, dt 0.02 and x of 1 it covers 0.06
    // of the angle. With x at 0 the share is zero, so pulling straight back walks backward without
    // turning round.
    SetForwardIfEnabled(Vector3::Slerp(f, w, Engine::Mathf::Clamp01(dt * rotationSpeed * std::fabs(direction.x))));
}

// Touch ends the walk early when the pilot bumps into a hull before coming within 2 units of its
// origin. EnterVehicle still reports the chosen target, not the object touched.
void CharacterMovement::OnControllerColliderHit(const Engine::ControllerHit& hit) {
    if (!_isCharacterGoingtowardsVehicle) return;
    Engine::GameObject* touched = hit.gameObject();
    Engine::Collider* collider = hit.collider();
    if (touched == nullptr || collider == nullptr) return;
    const int layer = touched->layer();
    const bool boards = (vehicleLayerInt >= 0 && layer == vehicleLayerInt) ||
                        (planeTubeLayerInt >= 0 && layer == planeTubeLayerInt) || collider->gameObject()->CompareTag(dock);
    if (boards) EnterVehicle();
}

void CharacterMovement::EnterSelectedVehicle(Game::Control::IControllable* vehicle, bool instant) {
    // The cast goes from the interface to the component implementing it; a null vehicle, or one
    // that is no component, leaves the target empty.
    targetVehicle.Reset(dynamic_cast<Engine::Component*>(vehicle));
    // Set even for instant boarding, so that EnterVehicle also raises the stopped-walking event.
    _isCharacterGoingtowardsVehicle = true;
    if (instant) EnterVehicle();
}

void CharacterMovement::EnterClosestVehicle() {
    targetVehicle.Reset();
    // Starting from the checker's range ignores vehicles at or beyond it; of two equally near, the
    // first listed stays.
    float best = VehicleChecker::distance;
    if (VehicleChecker* checker = vehicleChecker.Get()) {
        const Vector3 here = transform()->position();
        for (auto& entry : checker->vehicles()) {
            Engine::Component* vehicle = entry.Get();
            if (vehicle == nullptr) continue;
            const float d = Vector3::Distance(here, vehicle->transform()->position());
            if (d < best) {
                targetVehicle.Reset(vehicle);
                best = d;
            }
        }
    }
    Game::Control::IControllable* found = target();
    // A locked vehicle remains the target, but no walk towards it starts.
    if (found != nullptr && found->IsUnlocked()) _isCharacterGoingtowardsVehicle = true;
}

void CharacterMovement::EnterVehicle() {
    // Set before the event, so listeners asking GetIsInVehicle get true.
    isInVehicle = true;
    if (OnVehicleEnter) OnVehicleEnter->RaiseEvent(target());
    // Tested after the boarding event because a listener may have cleared the flag through the
    // setter, which already raised the stop event.
    if (_isCharacterGoingtowardsVehicle) {
        _isCharacterGoingtowardsVehicle = false;
        OnCharacterStoppedGoingTowardvehicle.Raise();
    }
    _isCharacterGoingtowardsVehicle = false;
}

void CharacterMovement::SitInVehicle() {
    if (Engine::GameObject* vehicle = TargetObject()) SitInVehicle(vehicle->transform());
}

void CharacterMovement::SitInVehicle(Engine::Transform* vehicle) {
    if (vehicle == nullptr) return;
    // With the controller off, Update returns early and can't walk the pilot out of the seat.
    SetControllerEnabled(false);
    Trigger("Sit");
    // A child named "Sit" marks the seat; without one the vehicle's own origin serves.
    Engine::Transform* seat = vehicle->Find("Sit");
    if (seat == nullptr) seat = vehicle;
    transform()->SetPositionAndRotation(seat->position(), Engine::Quaternion::LookRotation(seat->forward()));
    // Parented to the vehicle so that the pilot travels with it.
    transform()->SetParent(vehicle);
}

void CharacterMovement::ExitVehicle() {
    if (!isInVehicle) return;
    isInVehicle = false;
    if (auto* mission = Game::UI::MissionInterface::FindInstance())
        mission->ingameState = Game::UI::MissionInterface::INGAME_STATE::ON_FOOT;

    Engine::Component* vehicle = targetVehicle.Get();
    // Used as it stands when the vehicle no longer exists.
    Vector3 drop = transform()->position();
    if (vehicle != nullptr) {
        Engine::Transform* v = vehicle->transform();
        auto* sphere = vehicle->GetComponent<Engine::SphereCollider>();
        const float r = sphere != nullptr ? sphere->radius : 0.0f;
        // Points diagonally ahead and to the left. With a sphere radius of 10 the pilot lands 7.07
        // units out, which is 5 ahead and 5 left; without a sphere he gets the vehicle's own
        // position.
        Vector3 n = v->forward() - v->right();
        n = n.Magnitude() > 0.00001f ? n.Normalized() : Vector3::Zero();
        drop = v->position() + n * (r * 0.70710677f);
    }
    const Vector3 level = drop;
    // Raised so the downward ray also finds ground higher than the vehicle. A parachuting pilot
    // skips this and starts gliding from beside the vehicle.
    if (!isParachuting) drop += Vector3::Up() * 100;
    transform()->SetPosition(drop);

    if (!isParachuting) {
        Engine::RaycastHit hit;
        const bool below = Engine::Physics::Raycast(drop, Vector3::Down(), hit, Engine::Mathf::Infinity, mask.value,
                                                    Engine::QueryTriggerInteraction::Ignore);
        Engine::Collider* ground = below ? hit.collider.Get() : nullptr;
        std::vector<Engine::GameObject*> docks = Engine::GameObject::FindGameObjectsWithTag("DockPos");
        // Over water the pilot goes to the nearest dock, facing the way it faces. With no dock in
        // the scene the water is treated like ground.
        if (ground != nullptr && ground->gameObject()->CompareTag("Water") && !docks.empty()) {
            Engine::GameObject* nearest = docks.front();
            float best = Vector3::Distance(drop, nearest->transform()->position());
            for (Engine::GameObject* d : docks) {
                const float dist = Vector3::Distance(drop, d->transform()->position());
                if (dist < best) {
                    best = dist;
                    nearest = d;
                }
            }
            Engine::Transform* at = nearest->transform();
            transform()->SetPositionAndRotation(at->position(), Engine::Quaternion::LookRotation(at->forward(), Vector3::Up()));
            Land(vehicle);
            return;
        }
        // Nothing below: stay at the vehicle's height rather than 100 units up.
        transform()->SetPosition(ground != nullptr ? hit.point + Vector3::Up() * 0.3f : level);
    }
    // Removes any tilt taken over from a banked or pitched vehicle.
    transform()->SetUp(Vector3::Up());
    Land(vehicle);
}

void CharacterMovement::Land(Engine::Component* vehicle) {
    // The trigger also ends the seated pose.
    Trigger("Sit");
    if (Engine::GameObject* core = Engine::GameObject::Find("S_Core")) transform()->SetParent(core->transform());
    // Follows the placement done by ExitVehicle; from here Update may move the pilot again.
    SetControllerEnabled(true);
    // Unlisted, the vehicle can't be picked by EnterClosestVehicle until it is listed again. A
    // null vehicle removes the entries whose object is gone.
    if (VehicleChecker* checker = vehicleChecker.Get())
        std::erase_if(checker->vehicles(), [vehicle](const Engine::Ref<Engine::Component>& e) { return e.Get() == vehicle; });
}

void CharacterMovement::SetParachuting(bool value) {
    // A repeated call must not restart the canopy animation.
    if (value == isParachuting) return;
    isParachuting = value;
    Engine::Animation* canopy = parachute.Get();
    if (canopy != nullptr) canopy->gameObject()->SetActive(value);
    if (Engine::Animator* a = animator.Get()) a->SetBool("Parachuting", value);
    if (Engine::GameObject* cam = defaultCam.Get()) cam->SetActive(!value);
    if (Engine::GameObject* cam = parachuteCam.Get()) cam->SetActive(value);
    // Checked this late so that the animator and cameras switch even without a canopy.
    if (canopy == nullptr) return;
    if (value) canopy->Play();
    else canopy->transform()->SetLocalScale(Vector3::Zero());
}

void CharacterMovement::PlayFootStep() {
    const float now = GlobalVariables::time();
    // Steps closer together than 0.2 s are dropped, and an empty list returns before an index is
    // drawn.
    if (now - footStepTimeStamp <= 0.2f || footsteps.empty()) return;
    Engine::AudioSource* source = audioSource.Get();
    Engine::AudioClip* clip = footsteps[static_cast<size_t>(Engine::Random::SRange(0, static_cast<int>(footsteps.size())))].Get();
    if (source != nullptr && clip != nullptr) source->PlayOneShot(clip);
    footStepTimeStamp = now;
}

}  // namespace Game::Core

// The registered names are plain strings, so renaming a C++ member doesn't change them. Easing and
// smoothing state is not registered.
AERO_TYPE(Game::Core::CharacterMovement, "Game.Core.CharacterMovement", Engine::Component) {
    using M = Game::Core::CharacterMovement;
    t.Field("speed", &M::speed);
    t.Field("rotationSpeed", &M::rotationSpeed);
    t.Field("vehicleChecker", &M::vehicleChecker);
    t.Field("OnVehicleEnter", &M::OnVehicleEnter);
    t.Field("mask", &M::mask);
    t.Field("parachute", &M::parachute);
    t.Field("defaultCam", &M::defaultCam);
    t.Field("parachuteCam", &M::parachuteCam);
    t.Field("footsteps", &M::footsteps);
    t.Field("isParachuting", &M::isParachuting);
    t.Field("isInVehicle", &M::isInVehicle);
    t.Field("_isCharacterGoingtowardsVehicle", &M::_isCharacterGoingtowardsVehicle);
    t.Field("targetVehicle", &M::targetVehicle);
    t.Field("direction", &M::direction);
    t.Operation("EnterClosestVehicle", &M::EnterClosestVehicle);
    t.Operation("EnterVehicle", &M::EnterVehicle);
    t.Operation("ExitVehicle", &M::ExitVehicle);
    t.Operation("SetParachuting", &M::SetParachuting);
    t.Operation("PlayFootStep", &M::PlayFootStep);
    t.Operation("SetCharacterSpeed", &M::SetCharacterSpeed);
}

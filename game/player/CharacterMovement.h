#pragma once
// The walking pilot's mover: walking under the stick, gliding under a parachute, walking to a vehicle and
// boarding it, seating and leaving. Input comes from PlayerInput; missions and screens call it directly.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "game/foundation/IControllable.h"
#include "game/foundation/IControllableEventChannel.h"

namespace Engine {
class Animation;
class Animator;
class AudioSource;
class CharacterController;
}  // namespace Engine

namespace Game::Core {

class VehicleChecker;

class CharacterMovement : public Engine::Component {
public:
    static constexpr const char* vehicleLayer = "Vehicle";
    static constexpr const char* planeTubeLayer = "PlaneTube";
    static constexpr const char* dock = "Dock";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnControllerColliderHit(const Engine::ControllerHit& hit) override;

    void SetDirection(const Engine::Vector3& dir) { direction = dir; }
    bool isCharacterGoingTowardsVehicle() const { return _isCharacterGoingtowardsVehicle; }
    // Clearing a set flag raises OnCharacterStoppedGoingTowardvehicle first.
    void SetIsCharacterGoingTowardsVehicle(bool value);
    // Walks to `vehicle`, or boards it at once when `instant`.
    void EnterSelectedVehicle(Game::Control::IControllable* vehicle, bool instant);
    // Walks to the nearest listed vehicle when it is unlocked.
    void EnterClosestVehicle();
    void EnterVehicle();
    void SitInVehicle();
    void SitInVehicle(Engine::Transform* vehicle);
    // Puts the pilot back on the ground (or a dock) beside the vehicle it sits in; nothing when on foot.
    void ExitVehicle();
    void SetParachuting(bool value);
    void PlayFootStep();
    bool GetIsInVehicle() const { return isInVehicle; }
    void SetCharacterSpeed(float value) { speed = value; }
    static Engine::Vector3 ProjectXZ(const Engine::Vector3& v) { return {v.x, 0, v.z}; }
    void SetHorizontal(float value);
    void SetVertical(float value);
    void SetParachute(float value);
    void SetForwardDirection(bool wantForward);

    // The controllable being walked to or sat in, as the component that implements it.
    Game::Control::IControllable* target() const;

    float speed = 0;
    float rotationSpeed = 3;
    Engine::Ref<VehicleChecker> vehicleChecker;
    Engine::Ref<Foundation::Events::IControllableEventChannel> OnVehicleEnter;
    Engine::LayerMask mask;
    Engine::Ref<Engine::Animation> parachute;
    Engine::Ref<Engine::GameObject> defaultCam;
    Engine::Ref<Engine::GameObject> parachuteCam;
    std::vector<Engine::Ref<Engine::AudioClip>> footsteps;

    bool isParachuting = false;
    bool _isCharacterGoingtowardsVehicle = false;
    bool isInVehicle = false;
    Engine::Ref<Engine::Component> targetVehicle;
    // Walk input: x turns, z walks (y unused).
    Engine::Vector3 direction;
    Engine::Vector3 delayedD;
    Engine::Vector3 delayedDOG;
    float parachuteAngle = 0;
    float lastHorizontal = 0;
    float lastVertical = 0;
    float lastParachute = 0;
    float footStepTimeStamp = 0;
    int vehicleLayerInt = -1;
    int planeTubeLayerInt = -1;
    Engine::Ref<Engine::CharacterController> controller;
    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::AudioSource> audioSource;

    // The walk to a vehicle ended, by boarding or by cancellation.
    Engine::Event<> OnCharacterStoppedGoingTowardvehicle;

private:
    Engine::GameObject* TargetObject() const;
    void WalkToVehicle(float dt, const Engine::Vector3& f);
    void Glide(float dt, const Engine::Vector3& f);
    void Walk(float dt, const Engine::Vector3& f);
    void SetForwardIfEnabled(const Engine::Vector3& forward);
    bool ControllerEnabled() const;
    void SetControllerEnabled(bool on);
    void Trigger(const char* name);
    // Writes the animator float and remembers it; nothing without an animator.
    void SetEased(const char* name, float value, float& last);
    // Back on foot: under the core root, the controller on, the vehicle off the list of those nearby.
    void Land(Engine::Component* vehicle);
};

}  // namespace Game::Core

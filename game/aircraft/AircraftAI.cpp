/*
 * Feeds the physics component a thrust and a yoke each frame: the yoke comes from AISteering while
 * isAI is set and a target exists, otherwise from the stored field. Rubber banding then rewrites
 * the physics speed limits as base limits times a curve factor. Start takes the bases from the
 * aircraft's own physics, and SetPlayer replaces them with the player's. An assigned animation
 * controller turns all of this steering off.
 */
#include "game/aircraft/AircraftAI.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/Collider.h"
#include "game/aircraft/AISteering.h"
#include "game/aircraft/AircraftAnimController.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftLightManager.h"
#include "game/aircraft/AircraftPhysics.h"

namespace Game::Control {

void AircraftAI::Start() {
    // References that are already assigned are kept; only empty ones are filled from the same
    // object.
    if (!aircraftLightManager) aircraftLightManager.Reset(GetComponent<AircraftLightManager>());
    if (!physics) physics.Reset(GetComponent<Foundation::AircraftPhysics>());
    if (AircraftLightManager* lights = aircraftLightManager.Get()) {
        lights->SetHeadLights(true);
        lights->SetWingLights(true);
        lights->SetBacklight(true);
    }
    Foundation::AircraftPhysics* model = physics.Get();
    if (model != nullptr) {
        // The bases are held apart from the model because RubberBand overwrites the model's limits
        // each frame.
        maxVel = model->maxVelocity;
        critVel = model->criticalVelocity;
        minVel = model->minInAirVelocity;
    }
    if (!aircraftAnimController) {
        if (auto* engine = GetComponent<AircraftEngine>()) engine->TurnOnEngine();
        if (model != nullptr) {
            model->yoke = {0, 0};
            model->SetThrustInput(thrust);
        }
    }
    FindTargetCollider();
}

void AircraftAI::FindTargetCollider() {
    Engine::GameObject* t = target.Get();
    Engine::Collider* c = t != nullptr ? t->GetComponent<Engine::Collider>() : nullptr;
    targetColl.Reset(c);
    // Tells Update whether to aim at the collider or at the target's own position.
    targetHasColl = c != nullptr;
}

void AircraftAI::Update() {
    Foundation::AircraftPhysics* model = physics.Get();
    if (aircraftAnimController || model == nullptr) return;
    model->SetThrustInput(thrust);
    Engine::GameObject* t = target.Get();
    if (!isAI || t == nullptr) {
        // Without a target the warning appears once, since the flag below stays set. With isAI
        // off, holding the yoke is normal and nothing is logged.
        if (isAI && !reportedNoTarget)
            Engine::Log::Warning(gameObject()->GetName() + ": AircraftAI has no target; it holds its yoke", this);
        reportedNoTarget = reportedNoTarget || isAI;
        model->yoke = yoke;
        return;
    }
    // Searches again when the target was swapped or its collider has gone. A target without a
    // collider is searched each frame, so one added later is found.
    if (targetColl.Get() == nullptr || targetColl->gameObject() != t) FindTargetCollider();
    Engine::Vector3 at = transform()->position();
    // The nearest point on the collider steers toward the target's surface, which for a large
    // object can lie far from its origin.
    targetPosition = targetHasColl && targetColl ? targetColl->ClosestPoint(at) : t->transform()->position();
    model->yoke = AISteering::Stick(targetPosition, at, transform()->forward());
    if (rubberBanding && player) RubberBand();
}

float AircraftAI::RubberBandFactor(float z) const {
    // The sign is flipped: with a distance of 100, a player 50 behind gives 0.5 and one 50 ahead
    // gives -0.5. A zero distance gives 0.
    float u = maxPalyerDistance != 0 ? -z / maxPalyerDistance : 0.0f;
    // The curve is read only between its first and last keys, so a distant player gets the factor
    // at the end key.
    u = std::clamp(u, multiplier.FirstTime(), multiplier.LastTime());
    return multiplier.Evaluate(u);
}

void AircraftAI::RubberBand() {
    Foundation::AircraftPhysics* model = physics.Get();
    // RubberBandFactor reads the curve's first and last times, so an empty curve has to be turned
    // away here.
    if (model == nullptr || multiplier.Length() == 0) return;
    float z = transform()->InverseTransformPoint(player->transform()->position()).z;
    float m = RubberBandFactor(z);
    // Scaling the stored bases instead of the current limits keeps the factor from compounding: a
    // base of 200 at 1.1 stays at 220 every frame.
    model->maxVelocity = m * maxVel;
    model->criticalVelocity = m * critVel;
    model->minInAirVelocity = m * minVel;
}

// Call this after Start, which would otherwise overwrite the bases taken here. An object without
// physics still becomes the player, but the former bases stay.
void AircraftAI::SetPlayer(Engine::GameObject* playerObject) {
    player.Reset(playerObject);
    auto* theirs = playerObject != nullptr ? playerObject->GetComponent<Foundation::AircraftPhysics>() : nullptr;
    if (theirs == nullptr) return;
    maxVel = theirs->maxVelocity;
    critVel = theirs->criticalVelocity;
    minVel = theirs->minInAirVelocity;
}

void AircraftAI::OpenGears() {
    if (AircraftAnimController* gear = aircraftAnimController.Get()) gear->OpenGears();
}

void AircraftAI::ColapseGears() {
    if (AircraftAnimController* gear = aircraftAnimController.Get()) gear->CloseGears();
}

// Destroys the whole game object, not just this component.
void AircraftAI::DestroySelf() { Engine::Object::Destroy(gameObject()); }

}  // namespace Game::Control

AERO_TYPE(Game::Control::AircraftAI, "Game.Control.AircraftAI", Engine::Component) {
    using A = Game::Control::AircraftAI;
    t.Field("aircraftAnimController", &A::aircraftAnimController);
    t.Field("isAI", &A::isAI);
    t.Field("target", &A::target);
    t.Field("rubberBanding", &A::rubberBanding);
    t.Field("player", &A::player);
    t.Field("maxPalyerDistance", &A::maxPalyerDistance);
    t.Field("multiplier", &A::multiplier);
    t.Field("yoke", &A::yoke);
    t.Field("thrust", &A::thrust);
    t.Field("aircraftLightManager", &A::aircraftLightManager);
    t.Operation("SetPlayer", &A::SetPlayer);
    t.Operation("OpenGears", &A::OpenGears);
    t.Operation("ColapseGears", &A::ColapseGears);
    t.Operation("DestroySelf", &A::DestroySelf);
}

/*
 * Carries out the debug panel's actions on the save data, the clock, the pilot and the running
 * mission. AERODROME_DEBUG_SCREEN chooses between two sets of bodies: working ones, or empty ones
 * with an Awake that destroys the object. In the working set the panel hides itself one frame
 * after Start and Show brings it back. Scene objects are looked up at each call, and an action
 * whose target is absent does nothing.
 */
#include "game/foundation/DebugHUD.h"

#include <algorithm>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "game/ads/AdMob_Manager.h"
#include "game/foundation/SaveData.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/services/RatingPopupManager.h"

namespace Foundation {

#if AERODROME_DEBUG_SCREEN

namespace {

// Looked up by tag each time instead of being kept, so a replaced pilot is found too; callers
// check for null.
Engine::GameObject* Pilot() { return Engine::GameObject::FindWithTag("Player"); }

}  // namespace

void DebugHUD::Awake() {}

void DebugHUD::Start() { StartCoroutine(HideAfterAFrame()); }

Engine::Routine DebugHUD::HideAfterAFrame() {
    co_await Engine::NextFrame();
    // The reference is resolved after the wait, as the panel may have been destroyed during that
    // frame.
    if (Engine::GameObject* panel = hud.Get()) panel->SetActive(false);
}

void DebugHUD::Show() {
    if (Engine::GameObject* panel = hud.Get()) panel->SetActive(true);
}

void DebugHUD::GiveMoney() { SaveData::instance()->AddMoney(GivenCoins); }

void DebugHUD::ResetProgress() { SaveData::Reset(); }

void DebugHUD::SetTimeOffset(float value) {
    // A value of 0.25 gives an offset of 6 out of 24. Unlike the two sliders below, this one is
    // not clamped here.
    if (TimeCycle* cycle = TimeCycle::Instance()) cycle->SetTimeOffset(value * 24);
}

// 0 gives 1, 0.5 gives 4.5 and 1 gives 8, so the slider can speed the game up but not slow it
// below normal.
void DebugHUD::SetTimeScale(float value) { Engine::Time::SetTimeScale(1 + std::clamp(value, 0.0f, 1.0f) * 7); }

void DebugHUD::SetPlayerSpeed(float value) {
    Engine::GameObject* pilot = Pilot();
    auto* movement = pilot != nullptr ? pilot->GetComponent<Game::Core::CharacterMovement>() : nullptr;
    if (movement == nullptr) return;
    // A slider at 0.1 gives 5 + 49.5 = 54.5.
    movement->speed = 5 + std::clamp(value, 0.0f, 1.0f) * 495;
}

// Lifts the pilot from the present position in one step, so repeated calls add up: two give 500.
void DebugHUD::Jump() {
    Engine::GameObject* pilot = Pilot();
    if (pilot == nullptr) return;
    Engine::Transform* t = pilot->transform();
    t->SetPosition(t->position() + Engine::Vector3{0, JumpHeight, 0});
}

void DebugHUD::NextMission() {
    // The number is appended to the prefix, so missinId 3 looks for "Mission Marker 3".
    Engine::GameObject* marker = Engine::GameObject::Find(MarkerPrefix + std::to_string(missinId));
    Engine::GameObject* pilot = Pilot();
    if (marker == nullptr || pilot == nullptr) return;
    const Engine::Transform* m = marker->transform();
    // Lands 12 units ahead of the marker and 12 to its left, measured along the marker's own axes.
    pilot->transform()->SetPosition(m->position() + m->forward() * 12 - m->right() * 12);
    // Moves on only after a completed jump; after marker 20 the tour starts again at 1.
    missinId = missinId >= LastMarker ? 1 : missinId + 1;
}

void DebugHUD::CompleteActiveMission() {
    auto* screen = Game::UI::MissionInterface::FindInstance();
    // The mission screen's flag decides whether a mission is running; finding a Mission object in
    // the scene is not enough.
    if (screen == nullptr || !screen->isInMission) return;
    auto* running = Engine::FindObjectOfType<Game::Systems::Missions::Mission>();
    if (running == nullptr) return;
    running->FinishMission(true, false, true);
}

void DebugHUD::ShowAdInspector() {
    if (AdMob_Manager* ads = AdMob_Manager::instance()) ads->OpenAdInspector();
}

void DebugHUD::ShowRatingPrompt() {
    if (RatingPopupManager* rating = RatingPopupManager::instance()) rating->ShowScreen(false, true);
}

#else

// Left out of this build: the panel goes with its object and every operation does nothing.
void DebugHUD::Awake() { Engine::Object::Destroy(gameObject()); }
// These empty bodies are needed because the registration below takes the address of the operations
// in both builds.
void DebugHUD::Start() {}
Engine::Routine DebugHUD::HideAfterAFrame() { co_return; }
void DebugHUD::Show() {}
void DebugHUD::GiveMoney() {}
void DebugHUD::ResetProgress() {}
void DebugHUD::SetTimeOffset(float) {}
void DebugHUD::SetTimeScale(float) {}
void DebugHUD::SetPlayerSpeed(float) {}
void DebugHUD::Jump() {}
void DebugHUD::NextMission() {}
void DebugHUD::CompleteActiveMission() {}
void DebugHUD::ShowAdInspector() {}
void DebugHUD::ShowRatingPrompt() {}

#endif

}  // namespace Foundation

using Foundation::DebugHUD;
// Show is not registered as an operation; EnableDebugHUD calls it directly.
AERO_TYPE(Foundation::DebugHUD, "Foundation.DebugHUD", Engine::Component) {
    t.Field("missinId", &DebugHUD::missinId);
    t.Field("hud", &DebugHUD::hud);
    t.Operation("GiveMoney", &DebugHUD::GiveMoney);
    t.Operation("ResetProgress", &DebugHUD::ResetProgress);
    t.Operation("SetTimeOffset", &DebugHUD::SetTimeOffset);
    t.Operation("SetTimeScale", &DebugHUD::SetTimeScale);
    t.Operation("SetPlayerSpeed", &DebugHUD::SetPlayerSpeed);
    t.Operation("Jump", &DebugHUD::Jump);
    t.Operation("NextMission", &DebugHUD::NextMission);
    t.Operation("CompleteActiveMission", &DebugHUD::CompleteActiveMission);
    t.Operation("ShowAdInspector", &DebugHUD::ShowAdInspector);
    t.Operation("ShowRatingPrompt", &DebugHUD::ShowRatingPrompt);
}

/*
 * Runs one mission from boarding to the end screen. InitiateMission seats the pilot in the mission
 * aircraft and hooks death and explosion. The FinishMission forms let a single outcome past the
 * finished flag into EndMission, which starts loading the aircraft scene and branches into
 * EndSuccess or EndFailure. The end steps are timed by the length of the end sound, and
 * ActivateScene releases the load at that same moment. Star flags gathered on the way are counted
 * once, in EndSuccess. ReplayMission puts a new aircraft into the shared globals before it unloads
 * the mission, and OnDestroy restores shared interface state.
 */
#include "game/missions/Mission.h"

#include <cmath>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/CopySuffix.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/RewardAdsManager.h"
#include "game/aircraft/AircraftControlInterface.h"
#include "game/aircraft/AircraftExplosion.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/foundation/SaveData.h"
#include "game/missions/ControlledVehicle.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterControlInterface.h"
#include "game/player/CharacterLoader.h"
#include "game/player/CharacterMovement.h"
#include "game/player/Follower.h"
#include "game/player/Map.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerLocationManager.h"
#include "game/player/StarsManager.h"
#include "game/player/WorldPositionTeleporter.h"
#include "game/services/RatingPopupManager.h"
#include "game/ui/GeneralInterface.h"
#include "game/ui/InterfaceSFX.h"
#include "game/ui/MenuInterface.h"
#include "game/ui/NewAirplanePrompt.h"

namespace Game::Systems::Missions {
namespace {

using Game::UI::MissionInterface;

// Serves only as a key, giving the stored airplane name its own slot in RuntimeStatic.
struct AirplaneNameTag {};

// A speed of exactly 5 still counts as landed, since the test asks for more than this.
constexpr float LandingSpeed = 5;
constexpr float CameraCutSeconds = 3;

// A reference that yields no object is skipped, so callers can pass optional scene objects
// unchecked.
void Show(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(active);
}

void ShowObjectOf(Engine::Component* component, bool active) {
    if (component != nullptr) component->gameObject()->SetActive(active);
}

void SetLabel(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (Engine::Text* t = label.Get()) t->SetText(text);
}

void SetToggle(const Engine::Ref<Engine::Toggle>& toggle, bool on) {
    if (Engine::Toggle* t = toggle.Get()) t->SetIsOn(on);
}

// Dereferences without a check, so callers must rule out null first.
bool IsPilot(const Engine::GameObject* object) { return object->CompareTag(Mission::playerTag); }

// A missing clip counts as 0 seconds, so steps timed by it do not wait for a sound.
float ClipLength(const Engine::Ref<Engine::AudioClip>& clip) {
    const Engine::AudioClip* c = clip.Get();
    return c != nullptr ? c->length() : 0.0f;
}

// The cast gives null when the global slot holds something other than the prompt; callers must
// check the result.
Game::UI::NewAirplanePrompt* Prompt() {
    auto* globals = Game::Core::GlobalVariables::FindInstance();
    return globals != nullptr ? dynamic_cast<Game::UI::NewAirplanePrompt*>(globals->newAirplanePrompt.Get()) : nullptr;
}

void SearchForAvailableAirplane() {
    if (auto* prompt = Prompt()) prompt->SearchForAvailableAirplane();
}

void ShowBottomBanner() {
    if (auto* globals = Game::Core::GlobalVariables::FindInstance()) globals->ShowBottomBanner();
}

void ShowExitVehicle(bool visible) {
    if (auto* cockpit = Game::UI::AircraftControlInterface::FindInstance())
        if (Engine::GameObject* button = cockpit->exitVehicle()) button->SetActive(visible);
}

void ShowStars(bool visible) {
    if (auto* stars = Game::Systems::StarsManager::FindInstance()) Show(stars->starsGO, visible);
}

void ShowMissionsGroup(bool visible) {
    if (auto* shell = Game::UI::GeneralInterface::FindInstance()) Show(shell->missions, visible);
}

void DisableMapTarget() {
    if (auto* map = Game::Core::Map::FindInstance()) map->DisableTarget();
}

// If no object carries the tag, the parent stays as it was.
void ParentUnderTagged(Engine::GameObject* object, const char* tag) {
    if (Engine::GameObject* parent = Engine::GameObject::FindWithTag(tag)) object->transform()->SetParent(parent->transform());
}

// An amount of 200 reads "Earned: +200", with the colour applied to the number alone and not to
// the plus sign.
std::string RewardText(int amount) { return "Earned: +<color=#3AB74B>" + std::to_string(amount) + "</color>"; }

}  // namespace

// Kept outside the mission object, so the name written in Awake does not depend on one mission
// instance. ReplayMission looks the aircraft up by it.
std::string& Mission::airplaneName() { return Engine::RuntimeStatic<std::string, AirplaneNameTag>(); }

// Holds the record of the mission last initiated, and likewise lives outside the mission object.
Engine::Ref<Game::Core::MissionData>& Mission::currentMissionData() {
    return Engine::RuntimeStatic<Engine::Ref<Game::Core::MissionData>, Mission>();
}

// Instantiated aircraft carry a copy suffix in their name; it is cut off so that the name equals
// that of the entry in the global airplane list, which ReplayMission compares with. When the pilot
// is on foot the earlier name stays.
void Mission::Awake() {
    Engine::GameObject* controlled = ControlledVehicle::Object();
    if (controlled != nullptr && controlled->GetComponent<Game::Control::AircraftInput>() != nullptr)
        airplaneName() = Engine::WithoutCopySuffix(controlled->GetName());
}

// The second star has two sources: its own channel and the checklist's OnDone. Both only set a
// flag, so it does no harm when both fire. The aircraft channels keep the explosion hooks on
// whichever aircraft is connected.
void Mission::Start() {
    if (auto* c = firstStar.Get()) c->OnNotify.Subscribe(this, &Mission::SatisfyFirstStar);
    if (auto* c = secondStar.Get()) c->OnNotify.Subscribe(this, &Mission::SatisfySecondStar);
    if (auto* c = thirdStar.Get()) c->OnNotify.Subscribe(this, &Mission::SatisfyThirdStar);
    missionAudio = GetComponent<Engine::AudioSource>();
    if (auto* c = OnAircraftConnected.Get()) c->OnNotify.Subscribe(this, &Mission::RegisterAircraftExplosion);
    if (auto* c = OnAircraftDisconnected.Get()) c->OnNotify.Subscribe(this, &Mission::UnregisterAircraftExplosion);
    if (CheckList* list = checklist.Get()) list->OnDone.Subscribe(this, &Mission::SatisfySecondStar);
}

void Mission::InitiateMission() {
    Game::Core::MissionData* data = missionData.Get();
    if (auto* menu = Game::UI::MenuInterface::FindInstance())
        menu->LogScreen("ingame_mission_" + std::to_string(data != nullptr ? data->id() : 0), true);
    // Published before the rest of the setup, so code that runs during boarding or on
    // OnMissionStarted already finds this mission's record.
    currentMissionData() = missionData;

    auto* screen = MissionInterface::FindInstance();
    if (screen != nullptr) Show(screen->starCollectedUI, false);
    // Location updates stay off for the whole mission; OnDestroy turns them back on unless a
    // replay follows.
    if (auto* location = Game::Systems::PlayerLocationManager::FindInstance()) location->shouldUpdate = false;
    ShowStars(false);
    ShowExitVehicle(false);

    player = Engine::GameObject::FindWithTag(playerTag);
    auto* onFoot = Game::UI::CharacterControlInterface::FindInstance();
    if (onFoot != nullptr) onFoot->SetMissionMenuActive(false);

    auto* globals = Game::Core::GlobalVariables::FindInstance();
    // The aircraft comes from the shared globals, which is also where ReplayMission leaves the new
    // copy for the next run.
    aircraftInput = globals != nullptr ? globals->missionAircraft.Get() : nullptr;

    Engine::GameObject* pilot = player.Get();
    if (auto* input = pilot != nullptr ? pilot->GetComponent<Game::Core::PlayerInput>() : nullptr) {
        // Two separate subscriptions: one ends the mission, the other fills in the reason shown on
        // the failed screen. OnDestroy removes the pair again through the player reference taken
        // above.
        input->OnDie.Subscribe(this, &Mission::FailMission);
        input->OnDie.Subscribe(this, &Mission::PlayerDeathReason);
    }
    Game::Control::AircraftInput* aircraft = aircraftInput.Get();
    if (aircraft == nullptr) Engine::Log::Warning("Mission started without a mission aircraft; the pilot stays on foot", this);
    if (auto* mover = pilot != nullptr ? pilot->GetComponent<Game::Core::CharacterMovement>() : nullptr; mover && aircraft)
        mover->EnterSelectedVehicle(aircraft, true);

    // Looks at the controlled vehicle after the boarding step above, so the gear check concerns
    // the aircraft just entered. One without an animation controller has no gear to retract, so
    // the gear item is marked as done in advance; otherwise the checklist would wait for an action
    // the player cannot perform.
    if (CheckList* list = checklist.Get()) {
        Engine::GameObject* controlled = ControlledVehicle::Object();
        auto* seated = controlled != nullptr ? controlled->GetComponent<Game::Control::AircraftInput>() : nullptr;
        list->hasActualGears = seated != nullptr && seated->HasAnimController();
        if (!list->hasActualGears) list->areGearsOff = true;
    }
    // The aircraft hangs under the mission while it runs; the load callbacks in EndSuccess and
    // EndFailure move a surviving one to the planes' parent.
    if (aircraft != nullptr) aircraft->transform()->SetParent(transform());

    auto* shell = Game::UI::GeneralInterface::FindInstance();
    if (shell != nullptr) ShowObjectOf(shell->nextMission.Get(), false);
    // Called directly as well as through OnAircraftConnected, so the hooks are in place even if
    // that channel is unset. A second call for the same aircraft does nothing.
    RegisterAircraftExplosion();
    ShowMissionsGroup(false);

    if (screen != nullptr) {
        screen->ActivateInterface();
        screen->isInMission = true;
        // The toggle's parent is switched, not the toggle alone, so the whole checklist entry
        // disappears for missions without a checklist.
        if (Engine::Toggle* list = screen->checkList.Get())
            if (Engine::Transform* parent = list->transform()->parent()) parent->gameObject()->SetActive(checklist.Get() != nullptr);
    }
    // Raised last, when the pilot, the aircraft and the interface have been set up for listeners.
    if (auto* c = OnMissionStarted.Get()) c->RaiseEvent();
}

// Uses the full velocity, so a vertical drop counts as moving too. On foot, with no vehicle or
// with no rigidbody the answer is false, which lets the landing test go on.
bool Mission::ControlledAircraftMoving() {
    Engine::GameObject* controlled = ControlledVehicle::Object();
    if (controlled == nullptr || IsPilot(controlled)) return false;
    auto* body = controlled->GetComponentInParent<Engine::Rigidbody>();
    return body != nullptr && body->velocity().Magnitude() > LandingSpeed;
}

// Speed is tested in both modes, ground contact only on request. An aircraft at speed 4 in the air
// passes with requireGrounded false but not with true; at speed 6 it fails both. A pilot on foot
// passes, and so does a vehicle without AircraftPhysics.
bool Mission::LandingTestPasses(bool requireGrounded) {
    if (ControlledAircraftMoving()) return false;
    if (!requireGrounded) return true;
    Engine::GameObject* controlled = ControlledVehicle::Object();
    if (controlled == nullptr || IsPilot(controlled)) return true;
    auto* physics = controlled->GetComponentInParent<Foundation::AircraftPhysics>();
    return physics == nullptr || physics->isCompletelyGrounded();
}

// A success that comes before the aircraft has stopped on the ground returns without changing
// anything, so the caller can try again later. A failure skips the landing test. The finished flag
// makes the first accepted outcome final: a crash after a success cannot turn it into a failure.
void Mission::FinishMission(bool succeed) {
    if (succeed && !LandingTestPasses(true)) return;
    if (auto* screen = MissionInterface::FindInstance()) screen->isInMission = false;
    if (finished) return;
    finished = true;
    EndMission(succeed, true);
}

void Mission::FinishMission(bool succeed, bool checkPlayer) { FinishMission(succeed, checkPlayer, true); }

// Looser than the one-argument form: checkPlayer asks only for a low speed, not for ground
// contact, and with checkPlayer false a success is accepted at any speed.
void Mission::FinishMission(bool succeed, bool checkPlayer, bool playEndSound) {
    if (succeed && checkPlayer && !LandingTestPasses(false)) return;
    if (auto* screen = MissionInterface::FindInstance()) screen->isInMission = false;
    if (finished) return;
    finished = true;
    EndMission(succeed, playEndSound);
}

void Mission::RaiseExitVehicle() {
    if (auto* c = TellPlayerToExitVehicle.Get()) c->RaiseEvent();
}

// Shared part of both outcomes. The delayed steps are queued here, while the branch called at the
// end does its bookkeeping at once and leaves its screen for the same delay.
void Mission::EndMission(bool succeed, bool playEndSound) {
    if (succeed && playerEndLocation) {
        // Waits 0.01 seconds longer than the success sound, so that with the sound playing this
        // comes after the steps queued with delay, such as releasing the aircraft scene.
        ExecuteDelayed([this] {
            SetSeaOffset(NormalSea());
            Engine::GameObject* controlled = ControlledVehicle::Object();
            if (controlled != nullptr && !IsPilot(controlled)) RaiseExitVehicle();
            // Asked for again, because the exit event may have changed what is controlled; the end
            // location is meant for whatever is controlled afterwards.
            controlled = ControlledVehicle::Object();
            Engine::GameObject* end = playerEndLocation.Get();
            if (controlled != nullptr && end != nullptr)
                controlled->transform()->SetPositionAndRotation(end->transform()->position(), end->transform()->rotation());
        }, ClipLength(missionFinish) + 0.01f);
    }
    if (auto* c = OnMissionFinished.Get()) c->RaiseEvent();
    auto* level = Foundation::LevelManager::FindInstance();
    op = level != nullptr ? level->LoadAircrafts(false) : nullptr;
    // A failure clip of 3 seconds puts the failed screen 3 seconds from now; without the sound, or
    // without a clip, the delay is 0.
    float delay = playEndSound ? ClipLength(succeed ? missionFinish : missionFailed) : 0.0f;
    ExecuteDelayed([this] { ActivateScene(); }, delay);
    if (succeed) {
        // The rating screen comes up on the first success while the save says it has not been
        // shown. After that it takes at least 5 recorded missions and uses the other form of the
        // screen. The count is read when the delay is over, after EndSuccess has added this
        // mission.
        ExecuteDelayed([] {
            auto* rating = Engine::FindObjectOfType<RatingPopupManager>();
            if (rating == nullptr) return;
            auto save = Foundation::SaveData::instance();
            if (!save->hasShownRating()) rating->ShowScreen(false, false);
            else if (save->missions().Count() >= 5) rating->ShowScreen(true, false);
        }, delay);
    }
    if (level != nullptr) level->LoadMissions(true);
    // The outcome is settled, so a later explosion of this aircraft need not reach FailMission any
    // more.
    Engine::GameObject* controlled = ControlledVehicle::Object();
    if (controlled != nullptr && !IsPilot(controlled))
        if (auto* explosion = controlled->GetComponent<Game::Control::AircraftExplosion>())
            explosion->OnAircraftExplosion.Unsubscribe(this, &Mission::FailMission);

    if (succeed) EndSuccess(delay);
    else EndFailure(delay, playEndSound);
}

// Does the bookkeeping at once and shows the result after the delay. Star gain, mission record and
// reward are worked out in that order, since the gain depends on the earlier best.
void Mission::EndSuccess(float delay) {
    // Copied for the callback below, which captures no mission pointer because the load may
    // complete after this mission is gone.
    Engine::Ref<Foundation::Events::EventChannel> exitChannel = TellPlayerToExitVehicle;
    if (op) {
        op->OnCompleted([exitChannel](Engine::AsyncOperation&) {
            Engine::GameObject* controlled = ControlledVehicle::Object();
            if (controlled == nullptr) return;
            // A pilot already on foot goes under the core parent and needs no exit event. An
            // aircraft goes under the planes' parent, out of the mission's own hierarchy, before
            // its pilot is told to leave.
            if (IsPilot(controlled)) {
                ParentUnderTagged(controlled, "S_Core");
                return;
            }
            ParentUnderTagged(controlled, "S_Planes");
            if (auto* c = exitChannel.Get()) c->RaiseEvent();
        });
    }
    if (Engine::AudioSource* audio = missionAudio.Get(); audio && missionFinish) audio->PlayOneShot(missionFinish.Get());
    // Finishing is itself worth the first star, whether or not its channel ever fired, so the
    // count below starts at 1.
    hasFirstStar = true;
    DisableMapTarget();

    Game::Core::MissionData* data = missionData.Get();
    auto* screen = MissionInterface::FindInstance();
    if (screen != nullptr && data != nullptr) {
        SetLabel(screen->firstStar, data->firstStar());
        SetLabel(screen->secondStar, data->secondStar());
        SetLabel(screen->thirdStar, data->thirdStar());
    }
    if (screen != nullptr) {
        SetToggle(screen->firstStarT, hasFirstStar);
        SetToggle(screen->secondStarT, hasSecondStar);
        SetToggle(screen->thirdStarT, hasThirdStar);
    }
    int starCount = 1 + (hasSecondStar ? 1 : 0) + (hasThirdStar ? 1 : 0);
    auto save = Foundation::SaveData::instance();
    if (data != nullptr) {
        // Read before AddMission receives this run. Only the improvement is added to the total:
        // with a best of 1 and 3 stars now the total grows by 2; with a best of 3 and 2 stars now
        // it stays the same.
        int best = save->missions().ContainsKey(data->id()) ? save->missions()[data->id()] : 0;
        if (starCount - best > 0) save->SetStars(save->stars() + starCount - best);
    }
    if (screen != nullptr) {
        Show(screen->star2Img, hasSecondStar);
        Show(screen->star3Img, hasThirdStar);
    }
    if (data != nullptr) save->AddMission(*data, starCount);

    int reward = 0;
    // The reward follows this run's stars, not the improvement, so replaying a mission pays again.
    // Without mission data it stays 0.
    if (data != nullptr)
        reward = starCount == 1 ? data->oneStarReward() : starCount == 2 ? data->twoStarReward() : data->threeStarReward();
    if (screen != nullptr) {
        // The button is shared between missions. It is shown again because the reward handler
        // below hides it, and its old listeners are cleared so that one click asks for one ad
        // however many missions have ended.
        if (Engine::Button* doubleIt = screen->doubleIt.Get()) {
            doubleIt->gameObject()->SetActive(true);
            doubleIt->onClick.RemoveAllListeners();
            doubleIt->onClick.AddListener(doubleIt, [] {
                if (auto* ads = RewardAdsManager::FindInstance()) ads->ShowRewardAd("double_coins");
            });
        }
    }
    save->AddMoney(reward);
    if (screen != nullptr) {
        SetLabel(screen->reward, RewardText(reward));
        // The claim label names the doubled total, while the handler below pays out just the
        // missing half.
        SetLabel(screen->rewardAd, "Claim " + std::to_string(2 * reward));
    }
    if (auto* ads = RewardAdsManager::FindInstance()) {
        // Values and a weak label only: the reward may come after the mission scene is gone.
        Engine::Ref<Engine::Text> rewardLabel = screen != nullptr ? screen->reward : Engine::Ref<Engine::Text>();
        // Assigned, not added, so the handler of an earlier mission is replaced. A reward of 200
        // was already paid above; the handler adds another 200 and the label then reads 400.
        ads->OnMissionCoinDoubleRewardGranted = [reward, rewardLabel] {
            if (auto* level = Foundation::LevelManager::FindInstance()) level->UnloadMission();
            SetLabel(rewardLabel, RewardText(2 * reward));
            Foundation::SaveData::instance()->AddMoney(reward);
            if (auto* shown = MissionInterface::FindInstance()) {
                if (Engine::Button* doubleIt = shown->doubleIt.Get()) doubleIt->gameObject()->SetActive(false);
                shown->DeactivateMissionFinishScreen();
            }
        };
    }
    if (screen != nullptr) {
        // Hooked at the end of the mission and removed in OnDestroy, so the shared button does not
        // go on calling this mission.
        if (Engine::Button* replay = screen->replay.Get()) replay->onClick.AddListener(this, &Mission::ReplayMission);
        Show(screen->missionFailed, false);
    }

    // The mission with id 20 also brings up the last-mission prompt.
    bool last = data != nullptr && data->id() == 20;
    ExecuteDelayed([this, last] {
        if (auto* shown = MissionInterface::FindInstance()) {
            Show(shown->missionFinish, true);
            Show(shown->lastMissionPrompt, last);
        }
        SearchForAvailableAirplane();
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        // With the end sound playing, the exit and the move to the end location in EndMission
        // follow 0.01 seconds after this point; the extra second keeps the aircraft in existence
        // until they have run.
        if (auto* aircraft = globals != nullptr ? globals->missionAircraft.Get() : nullptr)
            Engine::Object::Destroy(aircraft->gameObject(), 1.0f);
        ShowBottomBanner();
    }, delay);
}

// Clears the world at once and rebuilds it after the delay: aircraft, pilot and core are removed
// while the failure sound plays, then the core and a new character are loaded behind the failed
// screen.
void Mission::EndFailure(float delay, bool playEndSound) {
    // The load may finish after this mission has been destroyed, so the callback goes through the
    // reference and checks it before it uses the mission.
    Engine::Ref<Mission> self(this);
    if (op) {
        op->OnCompleted([self, delay](Engine::AsyncOperation&) {
            Engine::GameObject* controlled = ControlledVehicle::Object();
            if (controlled == nullptr || IsPilot(controlled)) return;
            ParentUnderTagged(controlled, "S_Planes");
            // Reparenting happens as soon as the load completes, but the exit event waits a
            // further delay counted from that moment.
            if (Mission* mission = self.Get()) mission->ExecuteDelayed([mission] { mission->RaiseExitVehicle(); }, delay);
        });
    }
    // The sea keeps the mission's offset until the failed screen is due, so it does not jump while
    // the sound is playing.
    ExecuteDelayed([] { SetSeaOffset(NormalSea()); }, delay);
    if (playEndSound)
        if (Engine::AudioSource* audio = missionAudio.Get(); audio && missionFailed) audio->PlayOneShot(missionFailed.Get());
    auto* screen = MissionInterface::FindInstance();
    if (screen != nullptr) {
        Show(screen->missionFinish, false);
        if (Engine::Button* retry = screen->retry.Get()) retry->onClick.AddListener(this, &Mission::ReplayMission);
    }
    auto* globals = Game::Core::GlobalVariables::FindInstance();
    // This aircraft goes immediately, unlike on success, because no pilot has to climb out of it:
    // the pilot is destroyed in the next step.
    if (auto* aircraft = globals != nullptr ? globals->missionAircraft.Get() : nullptr) Engine::Object::Destroy(aircraft->gameObject());
    if (auto* pilot = Engine::FindObjectOfType<Game::Core::PlayerInput>()) Engine::Object::Destroy(pilot->gameObject());
    auto* level = Foundation::LevelManager::FindInstance();
    if (level != nullptr) level->UnloadCore();

    Game::Core::MissionData* data = missionData.Get();
    bool last = data != nullptr && data->id() == 20;
    ExecuteDelayed([last] {
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        // The player may have left for the menu during the sound; then neither the failed screen
        // nor the core and character may come up.
        if (globals == nullptr || !globals->GetIsInGame()) return;
        auto* shown = MissionInterface::FindInstance();
        if (shown != nullptr) Show(shown->missionFailed, true);
        if (auto* level = Foundation::LevelManager::FindInstance()) level->LoadCore(true);
        if (auto* loader = Game::Core::CharacterLoader::FindInstance()) loader->LoadCharacter();
        globals->ShowBottomBanner();
        if (shown != nullptr) Show(shown->lastMissionPrompt, last);
        SearchForAvailableAirplane();
    }, delay);
}

void Mission::ShowDialog(int index) {
    if (dialogIndex >= index || finished) return;
    dialogIndex = index;
    StartCoroutine(ShowLine(index));
}

Engine::Routine Mission::ShowLine(int index) {
    const Foundation::StringArraySO* dialogs = missionDialogs.Get();
    if (dialogs == nullptr || index < 0 || index >= static_cast<int>(dialogs->value().size())) {
        Engine::Log::Error("Mission has no dialogue line " + std::to_string(index), this);
        co_return;
    }
    // Copied, because the attempts below can stretch over many frames.
    std::string line = dialogs->value()[static_cast<size_t>(index)];
    // The panel refuses while another screen hides it; try again at the end of every frame.
    for (;;) {
        auto* screen = MissionInterface::FindInstance();
        Game::Core::TypeWriter* writer = screen != nullptr ? screen->commandLine.Get() : nullptr;
        if (writer != nullptr && writer->SetText(line)) co_return;
        co_await Engine::WaitForEndOfFrame{};
    }
}

// The order test runs when the delay is over, not when the call is made, so a line overtaken in
// the meantime is dropped together with its OnShow. OnShow runs right after the request and does
// not wait for the panel to accept the text.
void Mission::ShowDialog(int index, float delay, std::function<void()> OnShow) {
    ExecuteDelayed([this, index, OnShow = std::move(OnShow)] {
        if (dialogIndex >= index) return;
        ShowDialog(index);
        if (OnShow) OnShow();
    }, delay);
}

void Mission::ShowDialog(Foundation::FloatArraySO* floatArray) {
    if (floatArray == nullptr || floatArray->value().size() < 2) {
        Engine::Log::Error("ShowDialog needs a line index and a delay", this);
        return;
    }
    ShowDialog(static_cast<int>(floatArray->value()[0]), floatArray->value()[1], nullptr);
}

// Creates a new aircraft of the remembered kind, publishes it as the mission aircraft, unloads
// this mission and starts the same record again from the unload callback.
void Mission::ReplayMission() {
    // Tells OnDestroy to leave location updates off, as the next run needs them off too.
    isBeingReplayed = true;
    if (auto* prompt = Engine::FindObjectOfType<Game::UI::NewAirplanePrompt>()) prompt->Hide();
    if (auto* onFoot = Game::UI::CharacterControlInterface::FindInstance()) {
        onFoot->DisableFreeFlight();
        onFoot->SetMissionMenuActive(true);
    }
    auto* globals = Game::Core::GlobalVariables::FindInstance();
    const Engine::GameObject* found = nullptr;
    if (globals != nullptr)
        for (const auto& airplane : globals->airplanes)
            if (const Engine::GameObject* candidate = airplane.Get(); candidate && candidate->GetName() == airplaneName())
                found = candidate;
    Game::Core::MissionData* data = missionData.Get();
    auto* level = Foundation::LevelManager::FindInstance();
    if (found == nullptr || data == nullptr) {
        // Never a seat in a missing aircraft: the mission ends here and the player stays on foot.
        Engine::Log::Warning("No aircraft named '" + airplaneName() + "' to replay the mission with; the player stays on foot", this);
        if (level != nullptr) level->UnloadMission();
        return;
    }
    // Checked before the copy is made, so no stray aircraft is left in the world when there is
    // nobody to restart the mission.
    if (level == nullptr) return;
    Engine::GameObject* environment = Engine::GameObject::Find("S_Environment");
    // The recorded start position is first converted by RunningPosition to where that place lies
    // now. The copy goes under the environment object, not under this mission, which is about to
    // be unloaded.
    Engine::GameObject* copy = Engine::Instantiate(found, Game::Systems::WorldPositionTeleporter::RunningPosition(data->playerPosition()),
                                                   Engine::Quaternion::Euler(data->playerRotation()),
                                                   environment != nullptr ? environment->transform() : nullptr);
    // The globals cannot be null here, since found is set only from their airplane list. This must
    // come before the unload, because the next InitiateMission takes its aircraft from this slot.
    globals->missionAircraft = copy->GetComponent<Game::Control::AircraftInput>();
    // Held by the callback in its own right, because this mission may be gone by the time the
    // unload is done.
    Engine::Ref<Game::Core::MissionData> record = missionData;
    level->UnloadMission([record] {
        if (auto* flow = Foundation::LevelManager::FindInstance()) flow->StartMission(record.Get());
    });
}

// Gives back what the mission took over: location updates, stars, the missions group, the map
// target and the exit button. It runs for replays and exits to the menu as well, hence the two
// flags.
void Mission::OnDestroy() {
    if (!isBeingReplayed)
        if (auto* location = Game::Systems::PlayerLocationManager::FindInstance()) location->shouldUpdate = true;
    // On an exit to the menu the banner is left alone.
    if (!exitToMenu)
        if (auto* globals = Game::Core::GlobalVariables::FindInstance()) globals->HideSmartBanner();
    ShowStars(true);
    ShowMissionsGroup(true);
    DisableMapTarget();
    if (auto* screen = MissionInterface::FindInstance()) {
        // These buttons belong to the shared interface; a listener left on them would call into a
        // destroyed mission. Just one of the two was added, depending on the outcome.
        if (Engine::Button* replay = screen->replay.Get()) replay->onClick.RemoveListener(this, &Mission::ReplayMission);
        if (Engine::Button* retry = screen->retry.Get()) retry->onClick.RemoveListener(this, &Mission::ReplayMission);
    }
    if (auto* c = OnAircraftConnected.Get()) c->OnNotify.Unsubscribe(this, &Mission::RegisterAircraftExplosion);
    if (auto* c = OnAircraftDisconnected.Get()) c->OnNotify.Unsubscribe(this, &Mission::UnregisterAircraftExplosion);
    if (auto* c = firstStar.Get()) c->OnNotify.Unsubscribe(this, &Mission::SatisfyFirstStar);
    if (auto* c = secondStar.Get()) c->OnNotify.Unsubscribe(this, &Mission::SatisfySecondStar);
    if (auto* c = thirdStar.Get()) c->OnNotify.Unsubscribe(this, &Mission::SatisfyThirdStar);
    ShowExitVehicle(true);
    // The pilot may already be gone, as EndFailure destroys it, so the reference is checked before
    // unhooking.
    if (Engine::GameObject* pilot = player.Get())
        if (auto* input = pilot->GetComponent<Game::Core::PlayerInput>()) {
            input->OnDie.Unsubscribe(this, &Mission::FailMission);
            input->OnDie.Unsubscribe(this, &Mission::PlayerDeathReason);
        }
}

// A parameterless form that event handlers can use. As a failure it skips the landing test, so it
// works in mid-air.
void Mission::FailMission() { FinishMission(false); }

void Mission::SetMissionFailReason(const std::string& reason) {
    if (auto* screen = MissionInterface::FindInstance()) SetLabel(screen->failureReason, reason);
}

// Runs beside FailMission on the explosion event. The label is filled at once, while the failed
// screen waits for the end delay.
void Mission::AircraftExplosionReason() { SetMissionFailReason("Your aircraft has taken too much damage!"); }
void Mission::PlayerDeathReason() { SetMissionFailReason("You drowned!"); }
void Mission::ExitToMenu() { exitToMenu = true; }
// The star handlers only raise flags, and EndSuccess reads those once; a star satisfied after that
// changes neither the count nor the reward.
void Mission::SatisfyFirstStar() { hasFirstStar = true; }
void Mission::SatisfySecondStar() { hasSecondStar = true; }
void Mission::SatisfyThirdStar() { hasThirdStar = true; }

// Hooks the explosion of the aircraft now controlled and remembers it in e, so that it can be
// unhooked later even when something else is controlled. On foot there is nothing to hook.
void Mission::RegisterAircraftExplosion() {
    Engine::GameObject* controlled = ControlledVehicle::Object();
    auto* explosion = controlled != nullptr ? controlled->GetComponent<Game::Control::AircraftExplosion>() : nullptr;
    // Each aircraft's explosion is hooked once, however often it connects.
    if (explosion == nullptr || e.Get() == explosion) return;
    e = explosion;
    explosion->OnAircraftExplosion.Subscribe(this, &Mission::FailMission);
    explosion->OnAircraftExplosion.Subscribe(this, &Mission::AircraftExplosionReason);
}

// Works from the remembered reference, since at a disconnect the controlled object may already
// have changed. Clearing it lets the same aircraft be hooked again when it reconnects.
void Mission::UnregisterAircraftExplosion() {
    Game::Control::AircraftExplosion* explosion = e.Get();
    if (explosion == nullptr) return;
    explosion->OnAircraftExplosion.Unsubscribe(this, &Mission::FailMission);
    explosion->OnAircraftExplosion.Unsubscribe(this, &Mission::AircraftExplosionReason);
    e.Reset();
}

void Mission::OnFoundHiddenStar() {
    auto* screen = MissionInterface::FindInstance();
    if (screen == nullptr) return;
    // Switched off first, so that a notice still showing from an earlier star is activated afresh.
    Show(screen->starCollectedUI, false);
    Show(screen->starCollectedUI, true);
}

void Mission::SetMapTarget(Engine::GameObject* target) {
    if (auto* map = Game::Core::Map::FindInstance()) map->SetTarget(target);
}

void Mission::PlayCheckmark() {
    if (auto* sfx = Game::UI::InterfaceSFX::FindInstance()) sfx->PlayCheckmarkToggle();
}

void Mission::ExecuteDelayed(std::function<void()> e_, float delay) { StartCoroutine(DelayedCall(std::move(e_), delay)); }

// The parameters are taken by value because the coroutine must own them across the wait;
// references to the caller's arguments would dangle by then.
Engine::Routine Mission::DelayedCall(std::function<void()> e_, float delay) {
    co_await Engine::WaitForSeconds(delay);
    if (e_) e_();
}

// There is no load to release when the level manager was missing or the mission has not ended yet.
void Mission::ActivateScene() {
    if (op) op->SetAllowSceneActivation(true);
}

// Searches upward from the collider, which may sit on any child part of the aircraft.
Foundation::AircraftPhysics* Mission::AircraftOf(Engine::Collider* collider) {
    return collider != nullptr ? collider->gameObject()->GetComponentInParent<Foundation::AircraftPhysics>() : nullptr;
}

// Anything that is not an aircraft reads as speed 0, so a caller testing for a low speed must
// check separately that an aircraft is there.
float Mission::SpeedOf(Engine::Collider* collider) {
    Foundation::AircraftPhysics* aircraft = AircraftOf(collider);
    Engine::Rigidbody* body = aircraft != nullptr ? aircraft->gameObject()->GetComponentInParent<Engine::Rigidbody>() : nullptr;
    return body != nullptr ? body->velocity().Magnitude() : 0.0f;
}

// Moves the sea by changing its follower's starting offset, not its transform. Both outcomes set
// it back to NormalSea, so a mission may raise or lower the water freely.
void Mission::SetSeaOffset(const Engine::Vector3& offset) {
    Engine::GameObject* sea = Engine::GameObject::FindWithTag("Water");
    if (auto* follower = sea != nullptr ? sea->GetComponent<Foundation::Follower>() : nullptr) follower->initPos = offset;
}

void Mission::ChangeMinimap(bool flooded) {
    if (auto* map = Game::Core::Map::FindInstance()) map->ChangeMap(flooded);
}

// This is a global render setting, not one held by the mission.
void Mission::SetFog(float density) { Engine::RenderSettings::Get().fogDensity = density; }

// Swaps the main camera and the canvases for the mission camera, then swaps them back after 3
// seconds.
void Mission::CutToCamera(Engine::GameObject* missionCamera) {
    Engine::Ref<Engine::GameObject> mainCamera;
    // Looked up before the swap, because an inactive camera would no longer be found as the main
    // one.
    if (Engine::Camera* main = Engine::Camera::main()) mainCamera = main->gameObject();
    Engine::Ref<Engine::GameObject> cut = missionCamera;
    // Captured by value, as the second call runs after this function has returned. The references
    // are checked on use, so a camera destroyed during the cut is skipped. On the way back every
    // listed canvas is switched on, whatever its state was before.
    auto showWorld = [mainCamera, cut](bool world) {
        Show(mainCamera, world);
        Show(cut, !world);
        if (auto* globals = Game::Core::GlobalVariables::FindInstance())
            for (const auto& canvas : globals->canvases) Show(canvas, world);
    };
    showWorld(false);
    ExecuteDelayed([showWorld] { showWorld(true); }, CameraCutSeconds);
}

}  // namespace Game::Systems::Missions

using Game::Systems::Missions::Mission;
// Binds fields and operations to the names they are reached by, so renaming a string here breaks
// whatever refers to it. State such as the star flags and the dialogue index is not registered.
AERO_TYPE(Game::Systems::Missions::Mission, "Game.Systems.Missions.Mission", Engine::Component) {
    t.Field("missionData", &Mission::missionData);
    t.Field("playerEndLocation", &Mission::playerEndLocation);
    t.Field("firstStar", &Mission::firstStar);
    t.Field("secondStar", &Mission::secondStar);
    t.Field("thirdStar", &Mission::thirdStar);
    t.Field("OnMissionStarted", &Mission::OnMissionStarted);
    t.Field("OnMissionFinished", &Mission::OnMissionFinished);
    t.Field("TellPlayerToExitVehicle", &Mission::TellPlayerToExitVehicle);
    t.Field("missionDialogs", &Mission::missionDialogs);
    t.Field("checklist", &Mission::checklist);
    t.Field("missionFinish", &Mission::missionFinish);
    t.Field("missionFailed", &Mission::missionFailed);
    t.Field("OnAircraftConnected", &Mission::OnAircraftConnected);
    t.Field("OnAircraftDisconnected", &Mission::OnAircraftDisconnected);
    // The cast picks the one-argument overload, so finishing through this name uses the strict
    // test with ground contact.
    t.Operation("FinishMission", static_cast<void (Mission::*)(bool)>(&Mission::FinishMission));
    t.Operation("ShowDialog", static_cast<void (Mission::*)(int)>(&Mission::ShowDialog));
    // The array overload gets a name of its own, which keeps it apart from the plain ShowDialog
    // above.
    t.Operation("ShowDelayedDialog", static_cast<void (Mission::*)(Foundation::FloatArraySO*)>(&Mission::ShowDialog));
    t.Operation("ReplayMission", &Mission::ReplayMission);
    t.Operation("FailMission", &Mission::FailMission);
    t.Operation("ExitToMenu", &Mission::ExitToMenu);
    t.Operation("SatisfyFirstStar", &Mission::SatisfyFirstStar);
    t.Operation("SatisfySecondStar", &Mission::SatisfySecondStar);
    t.Operation("SatisfyThirdStar", &Mission::SatisfyThirdStar);
    t.Operation("RegisterAircraftExplosion", &Mission::RegisterAircraftExplosion);
    t.Operation("UnregisterAircraftExplosion", &Mission::UnregisterAircraftExplosion);
    t.Operation("OnFoundHiddenStar", &Mission::OnFoundHiddenStar);
    // Static functions have no member pointer to bind, so small wrappers accept the mission and
    // ignore it.
    t.Operation("SetMapTarget", +[](Mission&, Engine::GameObject* target) { Mission::SetMapTarget(target); });
    t.Operation("PlayCheckmark", +[](Mission&) { Mission::PlayCheckmark(); });
    t.Operation("ActivateScene", &Mission::ActivateScene);
    t.Operation("StopAircraft", &Mission::StopAircraft);
}

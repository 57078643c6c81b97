#pragma once
// The base of the scripted missions: seats the pilot in the chosen aircraft, shows the numbered lines,
// ends once in success or failure, offers replay and retry, and undoes its changes when its scene goes.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/FloatArraySO.h"
#include "game/foundation/StringArraySO.h"
#include "game/missions/CheckList.h"
#include "game/missions/MissionData.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Collider;
}  // namespace Engine
namespace Foundation {
class AircraftPhysics;
}
namespace Game::Control {
class AircraftExplosion;
class AircraftInput;
}  // namespace Game::Control

namespace Game::Systems::Missions {

class Mission : public Engine::Component {
public:
    static constexpr const char* playerTag = "Player";
    // Sea offsets of the object tagged "Water" (its height axis is locked, so y is the sea level), fog density
    // of a clear day. This world's land is laid out around a sea at height 0, and the flooded minimap is drawn
    // for a surface at 20: the flood must reach the same height.
    static constexpr float NormalFog = 0.0007f;
    static Engine::Vector3 NormalSea() { return {0, 0, 0}; }
    static Engine::Vector3 FloodedSea() { return {0, 20, 0}; }

    // How a mission's own FinishMission(bool) tests the landing before it ends.
    enum class LandingTest {
        OnSuccess,       // like the base: only a success waits for the aircraft to stop
        OnEveryOutcome,  // a moving aircraft holds back any outcome
    };

    void Awake() override;
    // (1) the first-frame step; every mission runs this one and then InitiateMission.
    void Start() override = 0;
    // (2) puts the player into the mission; every mission runs this one first.
    virtual void InitiateMission() = 0;
    // (3)-(5) the landing test, then the end, once.
    virtual void FinishMission(bool succeed);
    virtual void FinishMission(bool succeed, bool checkPlayer);
    virtual void FinishMission(bool succeed, bool checkPlayer, bool playEndSound);
    // (6)-(8) dialogue lines, which only move forward.
    virtual void ShowDialog(int index);
    virtual void ShowDialog(int index, float delay, std::function<void()> OnShow);
    virtual void ShowDialog(Foundation::FloatArraySO* floatArray);
    // (9) restarts the mission from a copy of the aircraft it was started with.
    virtual void ReplayMission();
    // (10) the destroy step, when the mission scene unloads.
    void OnDestroy() override;

    void FailMission();
    static void SetMissionFailReason(const std::string& reason);
    void AircraftExplosionReason();
    void PlayerDeathReason();
    // The player left for the main menu: the teardown leaves the smart banner alone.
    void ExitToMenu();
    void SatisfyFirstStar();
    void SatisfySecondStar();
    void SatisfyThirdStar();
    bool IsSecondStarSatisfied() const { return hasSecondStar; }
    bool IsThirdStarSatisfied() const { return hasThirdStar; }
    void RegisterAircraftExplosion();
    void UnregisterAircraftExplosion();
    void OnFoundHiddenStar();
    static void SetMapTarget(Engine::GameObject* target);
    static void PlayCheckmark();
    // Runs `e` after `delay` seconds of game time (0: the next frame), unless the mission goes first.
    void ExecuteDelayed(std::function<void()> e, float delay);
    void ActivateScene();
    void StopAircraft(Engine::Collider*) {}

    // The template name of the aircraft the mission was started with.
    static std::string& airplaneName();
    // The record of the mission started last (none before the first); emptied when the runtime ends.
    static Engine::Ref<Game::Core::MissionData>& currentMissionData();

    // Shared pieces of the scripted missions.
    // The aircraft a collider belongs to (on it or a parent), or null.
    static Foundation::AircraftPhysics* AircraftOf(Engine::Collider* collider);
    // Speed of the aircraft a collider belongs to; 0 when it is none.
    static float SpeedOf(Engine::Collider* collider);
    // The sea follows its target at this offset: NormalSea() or FloodedSea().
    static void SetSeaOffset(const Engine::Vector3& offset);
    static void ChangeMinimap(bool flooded);
    static void SetFog(float density);
    // Hides the main camera and every canvas for 3 s behind `missionCamera`.
    void CutToCamera(Engine::GameObject* missionCamera);
    // True while the controlled object is an aircraft moving faster than the landing speed.
    static bool ControlledAircraftMoving();
    // The landing test a mission's FinishMission(bool) override applies before calling the base.
    static bool HoldsBack(LandingTest kind, bool succeed) {
        return (kind == LandingTest::OnEveryOutcome || succeed) && ControlledAircraftMoving();
    }

    // Authored.
    Engine::Ref<Game::Core::MissionData> missionData;
    Engine::Ref<Engine::GameObject> playerEndLocation;
    Engine::Ref<Foundation::Events::EventChannel> firstStar;
    Engine::Ref<Foundation::Events::EventChannel> secondStar;
    Engine::Ref<Foundation::Events::EventChannel> thirdStar;
    Engine::Ref<Foundation::Events::EventChannel> OnMissionStarted;
    Engine::Ref<Foundation::Events::EventChannel> OnMissionFinished;
    Engine::Ref<Foundation::Events::EventChannel> TellPlayerToExitVehicle;
    Engine::Ref<Foundation::StringArraySO> missionDialogs;
    Engine::Ref<CheckList> checklist;
    Engine::Ref<Engine::AudioClip> missionFinish;
    Engine::Ref<Engine::AudioClip> missionFailed;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftConnected;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftDisconnected;

    // Run time.
    Engine::Ref<Game::Control::AircraftInput> aircraftInput;
    Engine::Ref<Engine::AudioSource> missionAudio;
    bool hasFirstStar = false;
    bool hasSecondStar = false;
    bool hasThirdStar = false;
    int dialogIndex = -1;
    bool finished = false;
    Engine::Ref<Engine::GameObject> player;
    std::shared_ptr<Engine::AsyncOperation> op;
    bool isBeingReplayed = false;
    Engine::Ref<Game::Control::AircraftExplosion> e;
    bool exitToMenu = false;

protected:
    // The base landing test; `requireGrounded` in the one-flag form.
    static bool LandingTestPasses(bool requireGrounded);
    void EndMission(bool succeed, bool playEndSound);

private:
    void EndSuccess(float delay);
    void EndFailure(float delay, bool playEndSound);
    void RaiseExitVehicle();
    Engine::Routine DelayedCall(std::function<void()> e, float delay);
    Engine::Routine ShowLine(int index);
};

}  // namespace Game::Systems::Missions

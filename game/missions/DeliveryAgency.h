#pragma once
// The delivery side mission: the player drops supply boxes onto ten targets over the world. Supplied targets
// are stored in the save document; with all ten the cockpit's speed-up ends the side mission. It speaks
// through numbered dialogue lines on the in-game dialogue line, which only move forward.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/FloatArraySO.h"
#include "game/foundation/SceneSingleton.h"
#include "game/foundation/StringArraySO.h"

namespace Engine {
class AudioSource;
class Collider;
}  // namespace Engine

namespace Game::Core {
class SideMissionMarker;
}

namespace Game::Systems::SideMissions {

class DeliveryAgency : public Foundation::SceneSingleton<DeliveryAgency> {
public:
    static constexpr const char* outOfTen = "/10";
    static constexpr const char* supplyBoxTag = "Supply Box";
    static constexpr int targetCount = 10;

    // Stored indices are outside input: only distinct ones within the ten targets count.
    static int DeliveredCount(const std::vector<int>& stored);
    static bool IsDelivered(const std::vector<int>& stored, int index);
    // The progress text, such as "8/10".
    static std::string Progress(const std::vector<int>& stored);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void StartMission(Game::Core::SideMissionMarker* m);
    void DropSupply();
    void OnSuppliesReachTarget(Engine::GameObject* target, Engine::Collider* other);
    void Exit();
    void Replay();
    bool GetIsActive() const { return isActive; }
    void EnableExitedToMenu();
    void EnableDropSupplyPointer();
    void DisableDropSupplyPointer();
    void EnableSpeedUpPointer();
    void DisableSpeedUpPointer();
    // Runs `e` after `delay` seconds of game time (0: the next frame).
    void ExecuteDelayed(std::function<void()> e, float delay);
    virtual void ShowDialog(int index);
    virtual void ShowDialog(int index, float delay, std::function<void()> OnShow);
    virtual void ShowDialog(Foundation::FloatArraySO* floatArray);

    std::vector<Engine::Ref<Engine::GameObject>> deliveryMarkers;
    Engine::Ref<Engine::GameObject> supplyBox;
    Engine::Ref<Engine::GameObject> ui;
    Engine::Ref<Engine::Text> txt;
    Engine::Ref<Foundation::StringArraySO> dialogs;
    Engine::Ref<Foundation::Events::EventChannel> OnAircraftDisconnected;
    std::vector<Engine::Ref<Engine::GameObject>> spawnLocations;
    Engine::Ref<Engine::GameObject> failScreen;
    std::string airplaneName;
    Engine::Ref<Engine::AudioSource> audioSource;
    Engine::Ref<Engine::Transform> cam;
    int dialogIndex = -1;
    bool done = false;
    bool isActive = false;
    bool isBeingReplayed = false;
    Engine::Ref<Game::Core::SideMissionMarker> marker;
    bool exitedToMenu = false;

private:
    Engine::Routine DelayedCall(std::function<void()> e, float delay);
    Engine::Routine ShowLine(int index);
    void ShowStartDialogs();
    // The undelivered target nearest the camera, or none with all ten supplied.
    Engine::GameObject* NearestOpenTarget(const Engine::Vector3& camera) const;
    void PointOutNearTargets(const Engine::Vector3& camera);
    Engine::GameObject* SpawnPoint() const;
    void Unhook();

    Engine::Ref<Foundation::Events::EventChannel> hookedDisconnect;
};

}  // namespace Game::Systems::SideMissions

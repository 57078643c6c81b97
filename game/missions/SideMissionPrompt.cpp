/*
 * Asks up to two yes/no questions and then moves the pilot to the nearest start location. A yes to
 * the offer leads straight to the move when no mission runs, and through the abandon question
 * otherwise. Out of a running mission the move is spread over two coroutines, because the mission
 * has to be unloaded and the pilot loaded first; in other cases it happens within the same call.
 * The overlay shown at the start is taken away by the delayed call that the final move sets up.
 */
#include "game/missions/SideMissionPrompt.h"

#include "engine/core/Finds.h"
#include "engine/core/TypeRegistration.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/LevelManager.h"
#include "game/missions/Mission.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterLoader.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/ui/InterfaceSFX.h"

namespace Game::Systems::SideMissions {

namespace {
// An unset reference is skipped, so callers can pass any widget without a check.
void Show(const Engine::Ref<Engine::GameObject>& object, bool visible) {
    if (Engine::GameObject* go = object.Get()) go->SetActive(visible);
}

void Click() {
    if (auto* sfx = Game::UI::InterfaceSFX::FindInstance()) sfx->PlayClick();
}

// A scene without the mission screen counts as no mission, which sends PYes directly to the
// teleport.
bool InMission() {
    auto* screen = Game::UI::MissionInterface::FindInstance();
    return screen != nullptr && screen->isInMission;
}

Engine::GameObject* Pilot() { return Engine::GameObject::FindWithTag(Missions::Mission::playerTag); }
}  // namespace

void SideMissionPrompt::Start() { Bind(true); }

void SideMissionPrompt::OnDestroy() { Bind(false); }

// One table serves both directions, so whatever Start binds OnDestroy unbinds. The answeredYes
// button goes directly to the move, with no click sound, abandon question or overlay at the start.
void SideMissionPrompt::Bind(bool on) {
    const std::pair<Engine::Button*, void (SideMissionPrompt::*)()> bindings[] = {
        {pYes.Get(), &SideMissionPrompt::PYes},
        {pNo.Get(), &SideMissionPrompt::PNo},
        {aYes.Get(), &SideMissionPrompt::AYes},
        {aNo.Get(), &SideMissionPrompt::ANo},
        {answeredYes.Get(), &SideMissionPrompt::TeleportToClosestSideMissionLocation},
    };
    for (const auto& [button, handler] : bindings) {
        if (button == nullptr) continue;
        if (on) button->onClick.AddListener(this, handler);
        else button->onClick.RemoveListener(this, handler);
    }
}

void SideMissionPrompt::ShowPrompt() { Show(sideMissionPrompt, true); }

void SideMissionPrompt::PYes() {
    Click();
    Show(sideMissionPrompt, false);
    // The mission state is read at the click, so a mission that began while the offer was open
    // still brings up the abandon question.
    if (InMission()) Show(abandonMissionPrompt, true);
    else TeleportPlayerToSideMission();
}

void SideMissionPrompt::PNo() {
    Click();
    Show(sideMissionPrompt, false);
}

void SideMissionPrompt::AYes() {
    Click();
    Show(abandonMissionPrompt, false);
    TeleportPlayerToSideMission();
}

void SideMissionPrompt::ANo() {
    Click();
    Show(abandonMissionPrompt, false);
}

void SideMissionPrompt::TeleportPlayerToSideMission() {
    Show(teleportingToSideMission, true);
    // Tested again here because the method is also a registered operation and can be reached
    // without the questions. The unload waits one frame and the load two, so the mission is gone
    // before the pilot is created; the move follows two frames after that. The return keeps the
    // immediate path below from running as well.
    if (InMission()) {
        if (auto* running = Engine::FindObjectOfType<Missions::Mission>()) running->FinishMission(false, false, false);
        StartCoroutine(UnloadFailedMission());
        StartCoroutine(ReloadPilotAndJump());
        return;
    }
    // Outside a mission the pilot leaves any vehicle first, and control then passes to the pilot's
    // own input.
    if (Engine::GameObject* pilot = Pilot()) {
        if (auto* movement = pilot->GetComponent<Game::Core::CharacterMovement>()) movement->ExitVehicle();
        auto* globals = Game::Core::GlobalVariables::FindInstance();
        if (globals != nullptr && globals->OnControlObjectReceived)
            globals->OnControlObjectReceived->RaiseEvent(pilot->GetComponent<Game::Core::PlayerInput>());
    }
    // Called even when no pilot was found, since this is also what gets the overlay hidden again.
    TeleportToClosestSideMissionLocation();
}

Engine::Routine SideMissionPrompt::UnloadFailedMission() {
    co_await Engine::NextFrame();
    if (auto* screen = Game::UI::MissionInterface::FindInstance()) Show(screen->missionFailed, false);
    if (auto* levels = Foundation::LevelManager::FindInstance()) levels->UnloadMission();
}

Engine::Routine SideMissionPrompt::ReloadPilotAndJump() {
    co_await Engine::WaitForFrames{2};
    // LoadCharacter does nothing while an object tagged as the player exists, so a pilot already
    // present is kept and moved.
    if (auto* loader = Game::Core::CharacterLoader::FindInstance()) loader->LoadCharacter();
    co_await Engine::WaitForFrames{2};
    TeleportToClosestSideMissionLocation();
}

void SideMissionPrompt::TeleportToClosestSideMissionLocation() {
    Engine::GameObject* pilot = Pilot();
    Engine::Transform* chosen = nullptr;
    if (pilot != nullptr) {
        const Engine::Vector3 from = pilot->transform()->position();
        float best = FarthestChoice;
        for (const auto& ref : locations) {
            Engine::Transform* location = ref.Get();
            if (location == nullptr) continue;
            // The first usable location is a provisional choice, so there is a target even if no
            // place is nearer than FarthestChoice. With distances 120, 80 and 80, best goes from
            // 99999 to 120 to 80; the third is not smaller, so the second location stays chosen.
            if (chosen == nullptr) chosen = location;
            const float d = Engine::Vector3::Distance(location->position(), from);
            if (d < best) {
                best = d;
                chosen = location;
            }
        }
    }
    // A chosen location implies a pilot, because the search runs only with one.
    if (chosen != nullptr) {
        pilot->transform()->SetPosition(chosen->position());
        pilot->transform()->SetRotation(chosen->rotation());
    }
    // Set up even when nothing was moved, so the overlay does not stay on the screen.
    Invoke("HideTeleportOverlay", OverlaySeconds, [this] { Show(teleportingToSideMission, false); });
}

}  // namespace Game::Systems::SideMissions

AERO_TYPE(Game::Systems::SideMissions::SideMissionPrompt, "Game.Systems.SideMissions.SideMissionPrompt", Engine::Component) {
    using S = Game::Systems::SideMissions::SideMissionPrompt;
    t.Field("pYes", &S::pYes);
    t.Field("pNo", &S::pNo);
    t.Field("aYes", &S::aYes);
    t.Field("aNo", &S::aNo);
    t.Field("sideMissionPrompt", &S::sideMissionPrompt);
    t.Field("abandonMissionPrompt", &S::abandonMissionPrompt);
    t.Field("locations", &S::locations);
    t.Field("teleportingToSideMission", &S::teleportingToSideMission);
    t.Field("askToTeleport", &S::askToTeleport);
    t.Field("answeredYes", &S::answeredYes);
    t.Operation("ShowPrompt", &S::ShowPrompt);
    t.Operation("PYes", &S::PYes);
    t.Operation("PNo", &S::PNo);
    t.Operation("AYes", &S::AYes);
    t.Operation("ANo", &S::ANo);
    t.Operation("TeleportPlayerToSideMission", &S::TeleportPlayerToSideMission);
    t.Operation("TeleportToClosestSideMissionLocation", &S::TeleportToClosestSideMissionLocation);
}

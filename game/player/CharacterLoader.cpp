/*
 * Creates the walking pilot from the saved character choice. Entering the game, an aircraft
 * disconnecting and a respawn all end in LoadCharacter, which refuses while a player object
 * exists, so overlapping requests do not add a second pilot. Respawn goes further: it places the
 * pilot, hands over control and removes the aircraft flown before.
 */
#include "game/player/CharacterLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/InputSystem.h"
#include "game/foundation/GlobalVariables.h"
#include "game/foundation/SaveData.h"
#include "game/missions/MissionInterface.h"
#include "game/player/CharacterMovement.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerLocationManager.h"

namespace Game::Core {

void CharacterLoader::Start() {
    auto* globals = GlobalVariables::Instance();
    if (globals == nullptr || !globals->OnAircraftDisconnect) return;
    // The channel is kept so that OnDestroy can unsubscribe from the same one without looking up
    // the globals again.
    disconnectChannel = globals->OnAircraftDisconnect;
    disconnectChannel->OnNotify.Subscribe(this, [this] { LoadCharacterDelayed(); });
}

void CharacterLoader::OnDestroy() {
    if (disconnectChannel) disconnectChannel->OnNotify.UnsubscribeAll(this);
}

void CharacterLoader::Update() {
    auto* globals = GlobalVariables::FindInstance();
    SetIsInGame(globals != nullptr && globals->isInGame);
}

void CharacterLoader::SetIsInGame(bool value) {
    // Acts on the change from false to true: the values false, true, true, false, true load at the
    // second and the fifth.
    const bool entered = value && !_isInGame;
    _isInGame = value;
    if (entered) LoadCharacter();
}

void CharacterLoader::LoadCharacter() {
    auto* globals = GlobalVariables::FindInstance();
    if (globals == nullptr || !globals->isInGame || Engine::GameObject::FindWithTag("Player") != nullptr) return;
    if (characters.empty()) return;
    // A stored choice out of range takes the first template and leaves the save as it is.
    const int chosen = Foundation::SaveData::instance()->player();
    // With three templates, choices 0 to 2 are used as they are, while 3 or -1 gives 0.
    const size_t index = chosen >= 0 && static_cast<size_t>(chosen) < characters.size() ? static_cast<size_t>(chosen) : 0;
    Engine::GameObject* original = characters[index].Get();
    if (original == nullptr) return;
    Engine::Transform* parent = transform()->parent();
    // The pilot becomes a sibling of this loader, not its child.
    Engine::GameObject* pilot = Engine::Runtime::Current()->Instantiate(original, parent);
    // Counted per run: a second pilot at once would be a fault worth seeing in the log.
    int& created = Engine::RuntimeStatic<int, CharacterLoader>();
    ++created;
    if (pilot != nullptr)
        Engine::Log::Info("Character loader: " + pilot->GetName() + " created (pilot " + std::to_string(created) + " this run)", this);
}

void CharacterLoader::LoadCharacterDelayed(float delay) {
    auto* mission = Game::UI::MissionInterface::FindInstance();
    // The mission is checked when the call arrives, not when the delay ends. LoadCharacter makes
    // its own checks at that later time.
    if (mission != nullptr && mission->isInMission) return;
    Invoke("LoadCharacter", delay, [this] { LoadCharacter(); });
}

void CharacterLoader::RespawnPlayer() { StartCoroutine(Respawn()); }

Engine::Routine CharacterLoader::Respawn() {
    // What the player controls is noted before the first wait, because control moves to the pilot
    // further down. A Ref is used since the object may be destroyed in the frames between, and it
    // is tested again at the end.
    Engine::Ref<Engine::GameObject> flown;
    bool wasAircraft = false;
    if (auto* system = Game::Input::InputSystem::FindInstance())
        if (Game::Control::IControllable* controlled = system->controlObject())
            if (Engine::GameObject* object = controlled->self()) {
                flown.Reset(object);
                wasAircraft = object->GetComponent<Game::Control::AircraftInput>() != nullptr;
            }
    co_await Engine::NextFrame();
    LoadCharacter();
    co_await Engine::NextFrame();
    // The pilot by its tag: passengers walk with the same mover.
    Engine::GameObject* pilot = Engine::GameObject::FindWithTag("Player");
    auto* movement = pilot != nullptr ? pilot->GetComponent<CharacterMovement>() : nullptr;
    // Without a pilot the routine stops here, so control is not handed over and the old aircraft
    // is kept.
    if (movement == nullptr) co_return;
    // The pilot is put in place before its input receives control.
    Game::Systems::PlayerLocationManager::Instance()->SetPlayerLocation();
    auto* globals = GlobalVariables::FindInstance();
    if (globals != nullptr && globals->OnControlObjectReceived)
        globals->OnControlObjectReceived->RaiseEvent(movement->GetComponent<PlayerInput>());
    // The aircraft goes last, 2.1 seconds after control has passed on; a controlled object without
    // AircraftInput is left in the scene.
    if (wasAircraft && flown) Engine::Object::Destroy(flown.Get(), 2.1f);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::CharacterLoader, "Game.Core.CharacterLoader", Engine::Component) {
    using L = Game::Core::CharacterLoader;
    t.Field("characters", &L::characters);
    t.Operation("LoadCharacter", &L::LoadCharacter);
    t.Operation("RespawnPlayer", &L::RespawnPlayer);
    // The cast picks the overload without arguments, as the name alone would be ambiguous.
    t.Operation("LoadCharacterDelayed", static_cast<void (L::*)()>(&L::LoadCharacterDelayed));
}

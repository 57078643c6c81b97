/*
 * Every frame the height of the controlled object sets the volume of the audio source found in
 * Start.
 */
#include "game/player/SeaWaves.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "game/missions/ControlledVehicle.h"

namespace Game::Core {

void SeaWaves::Start() { source = GetComponent<Engine::AudioSource>(); }

// The fade is linear over the 45 units above height 5: at 27.5 the fraction is 22.5 / 45 = 0.5, so
// the volume is 0.3 - 0.15 = 0.15.
float SeaWaves::VolumeAt(float height) { return FullVolume - FullVolume * Engine::Mathf::Clamp01((height - 5) / 45); }

void SeaWaves::Update() {
    Engine::AudioSource* speaker = source.Get();
    Engine::GameObject* object = Game::Systems::Missions::ControlledVehicle::Object();
    // Nothing controlled keeps the last volume.
    if (speaker == nullptr || object == nullptr) return;
    speaker->volume = VolumeAt(object->transform()->position().y);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::SeaWaves, "Game.Core.SeaWaves", Engine::Component) { t.Field("source", &Game::Core::SeaWaves::source); }

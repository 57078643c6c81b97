/*
 * Each frame gathers the hour, whether something other than the walking pilot is controlled, and
 * its speed and height, then hands them to VolumeAt and writes the result to the audio source. The
 * calculation reads only its arguments and the configured fields, so it can be followed apart from
 * the scene.
 */
#include "game/player/TimeBasedAudioPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/foundation/TimeCycle.h"
#include "game/missions/ControlledVehicle.h"

namespace Game::Core {

void TimeBasedAudioPlayer::Start() {
    source = GetComponent<Engine::AudioSource>();
    if (timeVolume.Length() == 0) {
        Engine::Log::Warning("TimeBasedAudioPlayer on '" + GetName() + "' has a volume curve without keys: it stays silent", this);
    }
}

float TimeBasedAudioPlayer::VolumeAt(float hour, bool flying, float speed, float height) const {
    float v = timeVolume.Evaluate(hour);
    // On foot the curve alone decides, whatever the fade switches say.
    if (!flying) return v;
    // Speed first, then height, as each fade scales what the one before left.
    if (fadeBySpeed) v = Engine::Mathf::LerpUnclamped(v, 0, std::min(speed / SilentSpeed, 1.0f));
    if (fadeByAltitude) v = Engine::Mathf::LerpUnclamped(v, 0, Engine::Mathf::Clamp01(height / SilentHeight));
    return v;
}

void TimeBasedAudioPlayer::Update() {
    Engine::AudioSource* speaker = source.Get();
    Foundation::TimeCycle* cycle = Foundation::TimeCycle::Instance();
    if (speaker == nullptr || cycle == nullptr) return;
    Engine::GameObject* controlled = Game::Systems::Missions::ControlledVehicle::Object();
    // The pilot on foot carries this tag, so any other controlled object counts as flying.
    const bool flying = controlled != nullptr && !controlled->CompareTag(playertag);
    float speed = 0, height = 0;
    if (flying) {
        speed = Game::Systems::Missions::ControlledVehicle::Speed();
        // Without aircraft physics the height stays 0 and the altitude fade takes nothing away.
        if (auto* aircraft = controlled->GetComponentInParent<Foundation::AircraftPhysics>()) height = aircraft->groundAltitude;
    }
    speaker->volume = VolumeAt(cycle->time, flying, speed, height);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::TimeBasedAudioPlayer, "Game.Core.TimeBasedAudioPlayer", Engine::Component) {
    t.Field("timeVolume", &Game::Core::TimeBasedAudioPlayer::timeVolume);
    t.Field("fadeBySpeed", &Game::Core::TimeBasedAudioPlayer::fadeBySpeed);
    t.Field("fadeByAltitude", &Game::Core::TimeBasedAudioPlayer::fadeByAltitude);
    t.Field("source", &Game::Core::TimeBasedAudioPlayer::source);
}

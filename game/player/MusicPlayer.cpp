/*
 * Each frame sets the volume from what is being controlled and, once a clip has ended, starts the
 * next one, with `j` holding the place in the list.
 */
#include "game/player/MusicPlayer.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "game/missions/ControlledVehicle.h"

namespace Game::Core {

void MusicPlayer::Start() { source = GetComponent<Engine::AudioSource>(); }

void MusicPlayer::Update() {
    Engine::AudioSource* speaker = source.Get();
    if (speaker == nullptr) return;
    Engine::GameObject* controlled = Game::Systems::Missions::ControlledVehicle::Object();
    // With nothing under control a running clip goes on silently, but no new one starts.
    if (controlled == nullptr) {
        speaker->volume = 0;
        return;
    }
    // Silence is immediate, while the rise is gradual: at a volume of 0.3 it gains 0.01 per
    // second.
    if (controlled->CompareTag(playertag)) speaker->volume = 0;
    else speaker->volume = Engine::Mathf::MoveTowards(speaker->volume, volume, volume * Engine::Time::deltaTime() / FadeSeconds);
    // The playlist goes on while the music is silent on foot.
    if (!speaker->isPlaying()) PlayNext(*speaker);
}

void MusicPlayer::PlayNext(Engine::AudioSource& speaker) {
    if (clips.empty()) {
        if (!emptyReported) Engine::Log::Warning("MusicPlayer on '" + GetName() + "' has no music clips", this);
        emptyReported = true;
        return;
    }
    const int count = static_cast<int>(clips.size());
    // Brings any stored index into range, negative ones too: -1 with 4 clips gives 3.
    j = ((j % count) + count) % count;
    Engine::AudioClip* clip = clips[static_cast<size_t>(j)].Get();
    // Advancing before the null check lets the next frame move past an empty slot.
    j = (j + 1) % count;
    if (clip == nullptr) return;
    speaker.loop = false;
    speaker.SetClip(clip);
    speaker.Play();
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::MusicPlayer, "Game.Core.MusicPlayer", Engine::Component) {
    t.Field("volume", &Game::Core::MusicPlayer::volume);
    t.Field("clips", &Game::Core::MusicPlayer::clips);
    t.Field("j", &Game::Core::MusicPlayer::j);
    t.Field("source", &Game::Core::MusicPlayer::source);
}

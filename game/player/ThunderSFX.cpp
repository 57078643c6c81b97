/*
 * Each frame the source found in Start is checked, and once it is idle a randomly drawn clip is
 * played on it. That idle check keeps this component from starting a clip over one still playing.
 */
#include "game/player/ThunderSFX.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistration.h"

namespace Game::Core {

void ThunderSFX::Start() { source = GetComponent<Engine::AudioSource>(); }

void ThunderSFX::Update() {
    Engine::AudioSource* speaker = source.Get();
    if (speaker == nullptr || speaker->isPlaying()) return;
    if (thunders.empty()) {
        // The flag limits the warning to once, as this branch is reached every silent frame.
        if (!emptyReported) Engine::Log::Warning("ThunderSFX on '" + GetName() + "' has no thunder clips", this);
        emptyReported = true;
        return;
    }
    // An empty entry plays nothing, so the next frame simply draws again.
    if (Engine::AudioClip* clip = thunders[static_cast<size_t>(Engine::Random::SRange(0, static_cast<int>(thunders.size())))].Get())
        speaker->PlayOneShot(clip);
}

}  // namespace Game::Core

AERO_TYPE(Game::Core::ThunderSFX, "Game.Core.ThunderSFX", Engine::Component) {
    t.Field("thunders", &Game::Core::ThunderSFX::thunders);
    t.Field("source", &Game::Core::ThunderSFX::source);
}

#pragma once
// An interface sound player whose five sources each hold a short tone, so a test can tell which sound started.
// Header only: it names game types, which the support library does not link.
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "game/ui/InterfaceSFX.h"

namespace TestSupport {

inline Engine::AudioSource* MakeInterfaceSound(Engine::Runtime& rt, Engine::GameObject* parent, const std::string& name,
                                               float seconds) {
    Engine::GameObject* go = rt.CreateGameObject(name);
    go->transform()->SetParent(parent->transform());
    auto* source = go->AddComponent<Engine::AudioSource>();
    source->playOnAwake = false;
    auto* clip = static_cast<Engine::AudioClip*>(
        rt.assets().Add("sounds/interface-" + name + ".wav", Engine::AudioClip::Tone(name, 880, seconds, 8000)));
    source->SetClip(clip);
    return source;
}

// `seconds` is each tone's length: a request within it after a play is dropped.
inline Game::UI::InterfaceSFX* MakeInterfaceSounds(Engine::Runtime& rt, float seconds = 0.1f) {
    Engine::GameObject* root = rt.CreateGameObject("Interface Sounds");
    auto* sounds = root->AddComponent<Game::UI::InterfaceSFX>();
    sounds->click = MakeInterfaceSound(rt, root, "click", seconds);
    sounds->toggle = MakeInterfaceSound(rt, root, "toggle", seconds);
    sounds->hardToggle = MakeInterfaceSound(rt, root, "hard-toggle", seconds);
    sounds->checkmarkToggle = MakeInterfaceSound(rt, root, "checkmark", seconds);
    sounds->beep = MakeInterfaceSound(rt, root, "beep", seconds);
    return sounds;
}

// Counts the plays of one source by the voices it starts; call Poll at least once per play.
struct PlayCounter {
    Engine::AudioSource* source = nullptr;
    uint64_t lastVoice = 0;
    int plays = 0;
    int Poll() {
        auto& voice = source->mainVoice();
        if (voice && voice->id != lastVoice) {
            lastVoice = voice->id;
            ++plays;
        }
        return plays;
    }
};

}  // namespace TestSupport

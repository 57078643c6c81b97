/*
 * Keeps a list of clips playing through the AudioSource found on the same object and lets one
 * switch mute them. Start caches the source and tries to hook the cockpit's toggle; Update retries
 * that hook each frame and starts the next clip once the source falls silent. A change of the
 * toggle arrives in Toggle, which sets the mute and then raises the shared event.
 */
#include "game/aircraft/ControlTower.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Toggle.h"
#include "game/aircraft/AircraftControlInterface.h"

namespace Game::Control {

namespace {
// An empty type used just as a template argument, to tell this static event from others of the
// same type.
struct OnToggleTag {};
}  // namespace

Engine::Event<bool>& ControlTower::OnToggle() { return Engine::RuntimeStatic<Engine::Event<bool>, OnToggleTag>(); }

void ControlTower::Start() {
    source.Reset(GetComponent<Engine::AudioSource>());
    if (source && !clips.empty()) source->SetClip(clips.front().Get());
    BindCockpit();
}

void ControlTower::BindCockpit() {
    // The cockpit lives in the core scene, which may load after the tower's scene or be loaded again, and
    // cannot name a tower of another scene: the tower listens to whichever cockpit is there.
    if (cockpitToggle) return;
    auto* cockpit = Game::UI::AircraftControlInterface::FindInstance();
    if (Engine::Toggle* toggle = cockpit != nullptr ? cockpit->ctrlTower() : nullptr) {
        cockpitToggle.Reset(toggle);
        cockpitToken = toggle->onValueChanged.AddListener(this, &ControlTower::Toggle);
    }
}

// The listener holds this object, so it is taken off a toggle that may outlive the tower.
void ControlTower::OnDestroy() {
    if (Engine::Toggle* toggle = cockpitToggle.Get()) toggle->onValueChanged.RemoveListener(cockpitToken);
    cockpitToggle.Reset(nullptr);
}

void ControlTower::Update() {
    BindCockpit();
    Engine::AudioSource* s = source.Get();
    if (s == nullptr || clips.empty() || s->isPlaying()) return;
    index = (index + 1) % static_cast<int>(clips.size());
    // The remainder keeps the sign of index, which is a registered field and may start negative:
    // with 3 clips, -5 steps to -4, leaves -1 and becomes 2.
    if (index < 0) index += static_cast<int>(clips.size());
    s->SetClip(clips[static_cast<size_t>(index)].Get());
    s->Play();
}

// Listeners are told even when there is no audio source to mute.
void ControlTower::Toggle(bool muted) {
    if (Engine::AudioSource* s = source.Get()) s->mute = muted;
    OnToggle().Raise(muted);
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::ControlTower, "Game.Control.ControlTower", Engine::Component) {
    using A = Game::Control::ControlTower;
    t.Field("clips", &A::clips);
    t.Field("index", &A::index);
    t.Operation("Toggle", &A::Toggle);
}

#pragma once
// The control tower's radio: its clips played one after another without pause, muted by the cockpit toggle.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Engine {
class AudioClip;
class AudioSource;
class Toggle;
}  // namespace Engine

namespace Game::Control {

class ControlTower : public Engine::Component {
public:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Scene widgets bind to it: mutes the radio and tells the listeners.
    void Toggle(bool muted);

    // A mission listens for the radio being switched.
    static Engine::Event<bool>& OnToggle();

    std::vector<Engine::Ref<Engine::AudioClip>> clips;
    int index = 0;
    Engine::Ref<Engine::AudioSource> source;

private:
    void BindCockpit();

    Engine::Ref<Engine::Toggle> cockpitToggle;
    Engine::EventToken cockpitToken = 0;
};

}  // namespace Game::Control

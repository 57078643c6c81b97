#pragma once
// Retractable gear: the animator's "Gear" flag and the gear motor sound, played backwards when the gear folds.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animator;
class AudioSource;
}  // namespace Engine

namespace Game::Control {

class AircraftAnimController : public Engine::Component {
public:
    void Start() override;

    void OpenGears();
    void CloseGears();
    void SetGears(bool open);
    bool GetGears() const { return _gears; }
    Engine::Animator* GetAnimator() const { return animator.Get(); }

    Engine::Ref<Engine::Animator> animator;
    Engine::Ref<Engine::AudioSource> gears;
    bool _gears = true;
};

}  // namespace Game::Control

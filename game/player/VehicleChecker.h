#pragma once
// The vehicles inside the trigger volume that moves with the pilot, and the enter button's visibility.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/foundation/IControllable.h"

namespace Game::Core {

class VehicleChecker : public Engine::Component {
public:
    // Button range.
    static constexpr float distance = 1000;

    // Drops destroyed entries first (their handles read as none); callers may remove from the returned list.
    std::vector<Engine::Ref<Engine::Component>>& vehicles();
    static Game::Control::IControllable* AsControllable(Engine::Component* c);

    void Update() override;
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    float lastTime = 0;

private:
    bool Contains(Engine::Component* c);
    std::vector<Engine::Ref<Engine::Component>> _vehicles;
};

}  // namespace Game::Core

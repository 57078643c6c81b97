#pragma once
// The floating origin: the core root shifts the whole world back toward the origin in 1000-unit steps as the
// pilot travels; a copy on every other scene root keeps that root at the shared offset.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Game::Systems {

class WorldPositionTeleporter : public Engine::Component {
public:
    // A pilot farther than this from the origin horizontally is brought this much nearer.
    static constexpr float step = 1000;

    // The current position of the core root (zero until the world shifts; back to zero when a runtime ends).
    static Engine::Vector3& offset();
    // Positions that leave the running world (saved, mapped, authored) are true ones: position - offset.
    static Engine::Vector3 TruePosition(const Engine::Vector3& position) { return position - offset(); }
    static Engine::Vector3 RunningPosition(const Engine::Vector3& truePosition) { return truePosition + offset(); }

    // Set at the first frame: this object is the core scene's root, "S_Core".
    bool isCore = false;

    // The cached pilot, looked up again by the tag "Player" while missing.
    Engine::GameObject* player();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static std::vector<Engine::Ref<WorldPositionTeleporter>>& instances();
    bool NamedCore() const;
    void Shift(const Engine::Vector3& delta);

    Engine::Ref<Engine::GameObject> _player;
};

}  // namespace Game::Systems

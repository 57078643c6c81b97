/*
 * Keeps the pilot near the origin by moving the world instead of letting coordinates grow. The
 * core instance measures the pilot's horizontal distance in each Update and, past one step, moves
 * its own root and the other registered roots by the same vector. It then publishes its own
 * position as the shared offset, which the other instances copy in Awake and again in each Update.
 */
#include "game/player/WorldPositionTeleporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"

namespace Game::Systems {

using Engine::Vector3;

namespace {

// Keys the instance list's runtime static, as the class itself keys the offset's.
struct InstancesTag {};

std::string Text(const Vector3& v) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return buffer;
}

}  // namespace

Vector3& WorldPositionTeleporter::offset() { return Engine::RuntimeStatic<Vector3, WorldPositionTeleporter>(); }

std::vector<Engine::Ref<WorldPositionTeleporter>>& WorldPositionTeleporter::instances() {
    return Engine::RuntimeStatic<std::vector<Engine::Ref<WorldPositionTeleporter>>, InstancesTag>();
}

bool WorldPositionTeleporter::NamedCore() const { return gameObject()->GetName() == "S_Core"; }

Engine::GameObject* WorldPositionTeleporter::player() {
    if (!_player) _player.Reset(Engine::GameObject::FindWithTag("Player"));
    return _player.Get();
}

void WorldPositionTeleporter::Awake() {
    // Every instance registers, so the core's shift moves all roots in the same step.
    instances().emplace_back(this);
    // A root loaded after the world shifted joins it before anything of it is simulated.
    if (!NamedCore()) transform()->SetPosition(offset());
}

void WorldPositionTeleporter::Start() { isCore = NamedCore(); }

void WorldPositionTeleporter::OnDestroy() {
    auto& list = instances();
    // Entries whose object is already gone leave together with this one.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Engine::Ref<WorldPositionTeleporter>& r) { return !r || r.Get() == this; }),
               list.end());
}

void WorldPositionTeleporter::Update() {
    if (!isCore) {
        transform()->SetPosition(offset());
        return;
    }
    Engine::GameObject* pilot = player();
    if (pilot == nullptr) return;
    const Vector3 p = pilot->transform()->position();
    // A pilot at a non-finite position has no direction to shift along.
    if (p.IsFinite()) {
        // Height is left out, so climbing alone does not cause a shift.
        const float d = std::sqrt(p.x * p.x + p.z * p.z);
        // The delta is one step long and points from the pilot to the origin: a pilot at x 1200, z
        // 0 gives (-1000, 0, 0). There is one step per frame, so a distance of 2500 takes two
        // frames. The comparison also keeps a zero d out of the division.
        if (d > step) Shift({-step * p.x / d, 0, -step * p.z / d});
    }
    // Runs without a shift too, so the offset follows the core root however it was moved.
    offset() = transform()->position();
}

void WorldPositionTeleporter::Shift(const Vector3& delta) {
    // This root goes in first and is skipped in the loop, otherwise it would be listed twice.
    std::vector<Engine::GameObject*> roots{gameObject()};
    for (const auto& instance : instances())
        if (instance && instance.Get() != this) roots.push_back(instance->gameObject());
    Engine::Runtime::Get().ShiftRoots(roots, delta);
    Engine::Log::Info("World shifted by " + Text(delta) + "; offset " + Text(transform()->position()), this);
}

}  // namespace Game::Systems

AERO_TYPE(Game::Systems::WorldPositionTeleporter, "Game.Systems.WorldPositionTeleporter", Engine::Component) {
    (void)t;
}

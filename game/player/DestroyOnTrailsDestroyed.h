#pragma once
// Removes its object once the trails below it are gone, so a spent firework cleans up after itself.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/TrailRenderer.h"

class DestroyOnTrailsDestroyed : public Engine::Component {
public:
    void Awake() override;
    void Update() override;

    // Look the trails up again every frame instead of watching those found at creation.
    bool continousRefresh = false;
    std::vector<Engine::Ref<Engine::TrailRenderer>> trails;

private:
    void FindTrails();
};

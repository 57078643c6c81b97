/*
 * Streams the container's cells in and out around this object and picks a detail level for the
 * objects in active cells. Each Update handles up to four cells, carrying on from index j, so the
 * cost is spread over frames. A visit first sets levels by camera distance, then compares the
 * cell's centre with this object's position. The cells belong to the container, and their isActive
 * mark lets a cell's objects be switched once per crossing.
 */
#include "game/foundation/DistanceBasedLOD.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/Camera.h"
#include "game/foundation/CircleOfObjects.h"
#include "game/foundation/StreamableObjectContainer.h"
#include "game/player/WorldPositionTeleporter.h"

namespace Foundation {
namespace {

Engine::Transform* MainCameraTransform() {
    Engine::Camera* main = Engine::Camera::main();
    return main != nullptr ? main->transform() : nullptr;
}

// A reference whose object has been destroyed tests false; after this call the loops can use the
// remaining ones without a null check.
void DropDestroyed(std::vector<Engine::Ref<Engine::GameObject>>& objects) {
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return !o; }), objects.end());
}

}  // namespace

int DistanceBasedLOD::LevelFor(const std::vector<int>& limits, float d) {
    // With limits 300 and 700, a distance of 300 gives 0, 500 gives 1 and 701 gives -1. Testing
    // the last limit first relies on ascending order.
    if (limits.empty() || d > static_cast<float>(limits.back())) return -1;
    for (size_t k = 0; k < limits.size(); ++k)
        if (d <= static_cast<float>(limits[k])) return static_cast<int>(k);
    // Reached when d is not a number, since every comparison with it is false.
    return -1;
}

void DistanceBasedLOD::ActivateGO(int id, Engine::GameObject* obj) {
    if (obj == nullptr) return;
    Engine::Transform* t = obj->transform();
    // Children after the second are left as they are.
    const int children = std::min(t->childCount(), 2);
    for (int i = 0; i < children; ++i) t->GetChild(i)->gameObject()->SetActive(id == i);
}

void DistanceBasedLOD::Start() { camera = MainCameraTransform(); }

void DistanceBasedLOD::Update() {
    auto* container = StreamableObjectContainer::FindInstance();
    if (container == nullptr) return;
    // The reference empties if the camera is destroyed, so the main camera is looked up again.
    if (!camera) camera = MainCameraTransform();
    if (!camera) return;
    std::vector<CircleOfObjects>& cells = container->circleOfObjects;
    // Covers both a finished walk and a list that has shrunk. The walk does not wrap within a
    // frame: ten cells take visits of 4, 4 and 2, then start over.
    if (j >= static_cast<int>(cells.size())) j = 0;
    // Left as a plain scene position, because LevelObjects compares it with the objects' scene
    // positions.
    camPos = camera->position();
    // Cell centres are true positions.
    const Engine::Vector3 self = Game::Systems::WorldPositionTeleporter::TruePosition(transform()->position());
    for (int visited = 0; visited < CellsPerFrame && j < static_cast<int>(cells.size()); ++visited, ++j) {
        CircleOfObjects& cell = cells[static_cast<size_t>(j)];
        // Runs before streaming, so a cell switched on in this visit gets its levels on the next
        // one.
        if (cell.isActive == CircleOfObjects::Active) LevelObjects(cell);
        StreamCell(cell, self);
    }
}

void DistanceBasedLOD::LevelObjects(CircleOfObjects& cell) {
    DropDestroyed(cell.objects);
    for (auto& ref : cell.objects) {
        Engine::GameObject* obj = ref.Get();
        ActivateGO(LevelFor(distances, Engine::Vector3::Distance(camPos, obj->transform()->position())), obj);
    }
}

void DistanceBasedLOD::StreamCell(CircleOfObjects& cell, const Engine::Vector3& self) {
    const float dx = self.x - cell.center.x, dz = self.z - cell.center.z;
    // Height is ignored: cells are circles on the ground plane, and a centre exactly at the limit
    // still counts as near.
    if (std::sqrt(dx * dx + dz * dz) <= static_cast<float>(distance)) {
        // A cell that is already active is left alone, so an object switched off by other code is
        // not switched back on at each visit.
        if (cell.isActive == CircleOfObjects::Active) return;
        cell.isActive = CircleOfObjects::Active;
        DropDestroyed(cell.objects);
        for (auto& ref : cell.objects) ref->SetActive(true);
    } else if (cell.isActive != CircleOfObjects::Inactive) {
        // Destroyed objects are skipped here and stay in the list until the cell is next active.
        cell.isActive = CircleOfObjects::Inactive;
        for (auto& ref : cell.objects)
            if (Engine::GameObject* obj = ref.Get()) obj->SetActive(false);
    }
}

}  // namespace Foundation

AERO_TYPE(Foundation::DistanceBasedLOD, "Foundation.DistanceBasedLOD", Engine::Component) {
    t.Field("distance", &Foundation::DistanceBasedLOD::distance);
    t.Field("distances", &Foundation::DistanceBasedLOD::distances);
    t.Field("j", &Foundation::DistanceBasedLOD::j);
}

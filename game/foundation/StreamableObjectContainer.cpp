/*
 * Sorts scene objects into circular cells on the ground plane. AddObject takes an object's true
 * position and looks for a cell that reaches it; failing that, CreateNewCOB founds one around the
 * object. Both record the object's id in the set that Contains answers from, so that lookup never
 * walks the cells.
 */
#include "game/foundation/StreamableObjectContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "game/player/WorldPositionTeleporter.h"

namespace Foundation {
namespace {

float GroundDistance(const Engine::Vector3& a, const Engine::Vector3& b) {
    // Height is left out, so a hilltop and the valley under it can share a cell.
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void StreamableObjectContainer::AddObject(Engine::GameObject* obj) {
    if (obj == nullptr || !added.insert(obj->InstanceId()).second) return;
    // Cells keep true positions: the world may have shifted since, or shift later.
    const Engine::Vector3 at = Game::Systems::WorldPositionTeleporter::TruePosition(obj->transform()->position());
    auto cell = std::find_if(circleOfObjects.begin(), circleOfObjects.end(), [&](const CircleOfObjects& c) {
        // With radius 400, an object 300 off on x and 200 on z is about 361 away and joins the
        // cell.
        return GroundDistance(c.center, at) <= static_cast<float>(radius);
    });
    if (cell == circleOfObjects.end()) {
        CreateNewCOB(obj);
        // The push may have moved the vector's storage, so the old iterator is invalid; the new
        // cell is the last one.
        cell = circleOfObjects.end() - 1;
    } else {
        cell->objects.emplace_back(obj);
    }
    if (cell->isActive != CircleOfObjects::Active) obj->SetActive(false);
}

void StreamableObjectContainer::CreateNewCOB(Engine::GameObject* obj) {
    if (obj == nullptr) return;
    // Changes nothing when AddObject has already recorded the id, but covers a direct call.
    added.insert(obj->InstanceId());
    const Engine::Vector3 at = Game::Systems::WorldPositionTeleporter::TruePosition(obj->transform()->position());
    CircleOfObjects cell;
    cell.center = {at.x, 0, at.z};
    cell.objects.emplace_back(obj);
    circleOfObjects.push_back(std::move(cell));
}

bool StreamableObjectContainer::Contains(const Engine::GameObject* obj) const {
    return obj != nullptr && added.count(obj->InstanceId()) != 0;
}

size_t StreamableObjectContainer::ObjectCount() const {
    size_t n = 0;
    for (const CircleOfObjects& c : circleOfObjects) n += c.objects.size();
    return n;
}

}  // namespace Foundation

AERO_TYPE(Foundation::StreamableObjectContainer, "Foundation.StreamableObjectContainer", Engine::Component) {
    t.Field("objects", &Foundation::StreamableObjectContainer::objects);
    t.Field("radius", &Foundation::StreamableObjectContainer::radius);
}

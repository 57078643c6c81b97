#pragma once
// The world's streaming cells: registered objects grouped into circles on the ground plane, in
// founding order; a cell's objects are switched on and off together (see DistanceBasedLOD).
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/foundation/CircleOfObjects.h"
#include "game/foundation/SceneSingleton.h"

namespace Foundation {

class StreamableObjectContainer : public SceneSingleton<StreamableObjectContainer> {
public:
    // Into the first cell whose centre is within `radius` on x and z, else a new cell at the end; an
    // object landing in an inactive cell is switched off at once. Each object is added once.
    void AddObject(Engine::GameObject* obj);
    // A new inactive cell centred on the object's ground position, holding it.
    void CreateNewCOB(Engine::GameObject* obj);
    bool Contains(const Engine::GameObject* obj) const;
    // Registered objects over all cells (destroyed ones not yet dropped included).
    size_t ObjectCount() const;

    std::vector<Engine::Ref<Engine::GameObject>> objects;
    int radius = 400;
    std::vector<CircleOfObjects> circleOfObjects;

private:
    // Instance ids of everything added: the once-only rule without a search through every cell.
    std::unordered_set<int64_t> added;
};

}  // namespace Foundation

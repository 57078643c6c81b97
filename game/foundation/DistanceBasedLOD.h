#pragma once
// Walks the streaming cells a few per frame: cells near this object switch on, far ones off, and each
// object of an active cell shows its detailed child, its simple child or nothing by camera distance.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class GameObject;
class Transform;
}

namespace Foundation {

struct CircleOfObjects;

class DistanceBasedLOD : public Engine::Component {
public:
    static constexpr int CellsPerFrame = 4;

    int distance = 500;
    std::vector<int> distances{300, 700};
    Engine::Ref<Engine::Transform> camera;
    Engine::Vector3 camPos;
    int j = 0;

    // The level for a distance: the smallest k with d <= limits[k], or -1 beyond the last limit (and
    // for no limits).
    static int LevelFor(const std::vector<int>& limits, float d);
    // Child 0 on exactly for id 0, child 1 exactly for id 1 (-1: both off); missing children are skipped.
    static void ActivateGO(int id, Engine::GameObject* obj);

    void Start() override;
    void Update() override;

private:
    void LevelObjects(CircleOfObjects& cell);
    void StreamCell(CircleOfObjects& cell, const Engine::Vector3& self);
};

}  // namespace Foundation

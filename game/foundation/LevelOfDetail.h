#pragma once
// A self-contained level-of-detail switch for one object: about twice a second (on a random phase) it
// shows the level whose distance first covers the camera's distance, or none beyond the last.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {
class Transform;
}

namespace Foundation {

class LevelOfDetail : public Engine::Component {
public:
    static constexpr float DefaultPeriod = 0.5f;

    std::vector<Engine::Ref<Engine::GameObject>> LODs;
    std::vector<int> distances;
    float period = DefaultPeriod;
    Engine::Ref<Engine::Transform> cam;
    float seed = 0;

    // Whether the hundredths counter of (game time + seed) stands on a multiple of period × 100.
    static bool IsSwitchFrame(double gameTime, float seed, float period);
    // LODs[i] on exactly when i == id.
    void ActivateGO(int id);

    void Start() override;
    void Update() override;

private:
    bool warnedLengths = false;
};

}  // namespace Foundation

/*
 * Picks one level object by camera distance, but only on frames where a clock shifted by a random
 * seed hits the period. Start repairs the period and draws the seed before Update uses them;
 * Update then checks the lists, finds the camera and passes the index from DistanceBasedLOD to
 * ActivateGO.
 */
#include "game/foundation/LevelOfDetail.h"

#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/Camera.h"
#include "game/foundation/DistanceBasedLOD.h"

namespace Foundation {
namespace {

Engine::Transform* MainCameraTransform() {
    Engine::Camera* main = Engine::Camera::main();
    return main != nullptr ? main->transform() : nullptr;
}

}  // namespace

// With period 0.5 and seed 0.3, time 1.203 gives counter 150, a multiple of 50, so it is true;
// time 1.213 gives 151 and false.
bool LevelOfDetail::IsSwitchFrame(double gameTime, float seed, float period) {
    const double k = std::floor((gameTime + seed) * 100.0);
    return std::fmod(k, static_cast<double>(period) * 100.0) == 0;
}

void LevelOfDetail::ActivateGO(int id) {
    // An id outside the list turns every level off; empty references are skipped.
    for (size_t i = 0; i < LODs.size(); ++i)
        if (Engine::GameObject* level = LODs[i].Get()) level->SetActive(static_cast<int>(i) == id);
}

void LevelOfDetail::Start() {
    // Written as a negation so that NaN is caught too. A period of 0 would make fmod return NaN,
    // and no frame would ever switch.
    if (!(period > 0)) {
        Engine::Log::Warning("LevelOfDetail: period " + std::to_string(period) + " is not above 0; " +
                                 std::to_string(DefaultPeriod) + " s is used",
                             this);
        period = DefaultPeriod;
    }
    seed = Engine::Random::SRange(0.0f, period);
    // A full period is the same phase as 0.
    if (seed >= period) seed = 0;
    cam = MainCameraTransform();
}

void LevelOfDetail::Update() {
    if (!IsSwitchFrame(Engine::Time::timeAsDouble(), seed, period)) return;
    if (LODs.size() != distances.size()) {
        if (!warnedLengths)
            Engine::Log::Warning("LevelOfDetail: " + std::to_string(LODs.size()) + " levels but " +
                                     std::to_string(distances.size()) + " distances; nothing is switched",
                                 this);
        warnedLengths = true;
        return;
    }
    if (!cam) cam = MainCameraTransform();
    if (!cam) return;
    ActivateGO(DistanceBasedLOD::LevelFor(distances, Engine::Vector3::Distance(cam->position(), transform()->position())));
}

}  // namespace Foundation

AERO_TYPE(Foundation::LevelOfDetail, "Foundation.LevelOfDetail", Engine::Component) {
    t.Field("LODs", &Foundation::LevelOfDetail::LODs);
    t.Field("distances", &Foundation::LevelOfDetail::distances);
    t.Field("period", &Foundation::LevelOfDetail::period);
}

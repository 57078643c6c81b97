/*
 * Carries its object along a spline by a fraction from 0 to 1 and sets the next frame's speed from
 * the AI's offset on the follower's up axis. Start measures the path once, and that length turns
 * speed into a fraction per frame. Speed starts at zero, so the first active frame only places the
 * follower and picks a speed.
 */
#include "game/aircraft/AIPathFollower.h"

#include <cmath>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "game/aircraft/SplinePath.h"

namespace Game::Control {

void AIPathFollower::Start() {
    coll.Reset(GetComponent<Engine::Collider>());
    hasColl = coll != nullptr;
    speed = 0;
    SplinePath* s = spline.Get();
    lenght = s != nullptr ? s->path().Length() : 0.0f;
    if (s == nullptr) Report("spline");
    else if (s->points.size() < 2 || !(lenght > 0))
        Engine::Log::Warning(s->gameObject()->GetName() + ": the path needs two points apart; " +
                                 gameObject()->GetName() + " stays put",
                             this);
}

void AIPathFollower::Report(const char* what) {
    // Update reports a missing AI each frame, so each kind of warning has its own flag and is
    // logged once.
    bool& reported = std::string(what) == "AI" ? reportedAI : reportedSpline;
    if (reported) return;
    reported = true;
    Engine::Log::Warning(gameObject()->GetName() + ": AIPathFollower has no " + what, this);
}

float AIPathFollower::SpeedFor(float y) const {
    // The falloff is quadratic and the same on both sides: with the defaults, y = 50 gives w = 0.5
    // and 5 + 245 * 0.75 = 188.75. A zero maxDistance gives full speed.
    float w = maxDistance != 0 ? Engine::Mathf::Clamp01(std::abs(y) / maxDistance) : 0.0f;
    return minSpeed + (maxSpeed - minSpeed) * Engine::Mathf::Clamp01(1 - w * w);
}

void AIPathFollower::Update() {
    // The wrap comes one frame after the clamp below, so the end point itself is reached before
    // the restart.
    if (loop && percentage >= 1) percentage = 0;
    Engine::GameObject* ai = AI.Get();
    if (ai == nullptr) {
        Report("AI");
        return;
    }
    SplinePath* s = spline.Get();
    if (s == nullptr || !(lenght > 0)) return;
    const Engine::Path& path = s->path();
    float step = speed * Engine::Time::deltaTime() / lenght;
    percentage = Engine::Mathf::Clamp01(percentage + step);
    Engine::Vector3 at = path.PositionAt(percentage);
    // Looks five steps ahead for the heading. At the end of the path the clamp shrinks this to
    // zero.
    Engine::Vector3 ahead = path.PositionAt(Engine::Mathf::Clamp01(percentage + 5 * step)) - at;
    transform()->SetPosition(at);
    // Too short a look-ahead has no direction: the follower keeps its orientation.
    if (ahead.Magnitude() >= 1e-5f)
        transform()->SetRotation(Engine::Quaternion::FromToRotation(Engine::Vector3::Up(), ahead.Normalized()));
    // Measured after the move, so the offset refers to the new pose, whose up axis points along
    // the path.
    float y = transform()->InverseTransformPoint(ai->transform()->position()).y;
    speed = SpeedFor(y);
}

}  // namespace Game::Control

AERO_TYPE(Game::Control::AIPathFollower, "Game.Control.AIPathFollower", Engine::Component) {
    using A = Game::Control::AIPathFollower;
    t.Field("spline", &A::spline);
    t.Field("AI", &A::AI);
    t.Field("minSpeed", &A::minSpeed);
    t.Field("maxSpeed", &A::maxSpeed);
    t.Field("maxDistance", &A::maxDistance);
    t.Field("loop", &A::loop);
    t.Field("percentage", &A::percentage);
}

/*
 * Deflects a group of surfaces by an angle measured from their resting pose.
 * CaptureDefaultRotation must fill defaultRots before SetAngle can move anything, since the loop
 * stops at the shorter of the two lists.
 */
#include "game/aircraft/Airfoil.h"

#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/math/Mathf.h"

namespace Game::Control {

void Airfoil::CaptureDefaultRotation() {
    currentYoke = {0, 0};
    // A second capture would record deflected surfaces as the resting pose, so later calls only
    // centre currentYoke.
    if (!defaultRots.empty()) return;
    for (auto& s : surfaces) defaultRots.push_back(s ? s->transform()->localEulerAngles() : Engine::Vector3{});
}

void Airfoil::SetAngle(Engine::Vector2 value) {
    currentYoke = {Engine::Mathf::Clamp(value.x, -1.0f, 1.0f), Engine::Mathf::Clamp(value.y, -1.0f, 1.0f)};
    // With angle 20, a stick value of 0.5 gives 10 degrees, or -10 when inverted.
    float v = (input == Input::Vertical ? currentYoke.y : currentYoke.x) * angle;
    if (invert) v = -v;
    for (size_t i = 0; i < surfaces.size() && i < defaultRots.size(); ++i) {
        Engine::GameObject* s = surfaces[i].Get();
        if (s == nullptr) continue;
        Engine::Transform* t = s->transform();
        Engine::Vector3 current = t->localEulerAngles();
        const Engine::Vector3& d = defaultRots[i];
        // The driven axis is set from the resting angle, so repeated calls don't add up. The other
        // two axes keep their current values.
        if (direction == Direction::Horizontal)
            t->SetLocalEulerAngles({current.x, d.y + v, current.z});
        else
            t->SetLocalEulerAngles({d.x + v, current.y, current.z});
    }
}

}  // namespace Game::Control

AERO_ENUM(Game::Control::Airfoil::Direction, {{"Horizontal", 0}, {"Vertical", 1}});
AERO_ENUM(Game::Control::Airfoil::Input, {{"Horizontal", 0}, {"Vertical", 1}});

AERO_RECORD(Game::Control::Airfoil, "Game.Control.Airfoil") {
    using A = Game::Control::Airfoil;
    t.Field("surfaces", &A::surfaces);
    t.Field("angle", &A::angle);
    t.Field("direction", &A::direction);
    t.Field("input", &A::input);
    t.Field("invert", &A::invert);
    t.Field("currentYoke", &A::currentYoke);
    t.Field("defaultRots", &A::defaultRots);
}

/*
 * Moves a marker around a circular arena from the current stick and throttle values and prints
 * them to a label. Each control is optional: a missing one reads as zero, and a missing label
 * skips the text.
 */
#include "game/aircraft/InputDemoMarker.h"

#include <cstdio>

#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/aircraft/Pad.h"

namespace Foundation::OnScreen {

void InputDemoMarker::Update() {
    Engine::Vector2 axis = stick ? stick->GetValue() : Engine::Vector2{};
    float power = throttle ? throttle->value() : 0.0f;
    float dt = Engine::Time::deltaTime();
    Engine::Transform* t = transform();
    // Turning comes first, so the forward vector read below already has the new heading.
    t->Rotate(Engine::Vector3{0, axis.x * turnRate * dt, 0}, Engine::Space::World);
    Engine::Vector3 p = t->position() + t->forward() * (power * topSpeed * dt);
    // Height is set outright rather than added up: stick -1, 0 and 1 give -1, 0.5 and 2.
    p.y = 0.5f + axis.y * 1.5f;
    // Crossing the edge moves the marker to the opposite side; the 0.98 puts it back inside, for
    // example x 25.1 becomes about -24.6 with radius 25.
    if (Engine::Vector3{p.x, 0, p.z}.Magnitude() > arenaRadius) p = Engine::Vector3{-p.x, p.y, -p.z} * 0.98f;
    t->SetPosition(p);
    if (Engine::Text* label = readout.Get()) {
        char text[96];
        std::snprintf(text, sizeof text, "stick %+.2f %+.2f   throttle %.2f", axis.x, axis.y, power);
        label->SetText(text);
    }
}

}  // namespace Foundation::OnScreen

using Foundation::OnScreen::InputDemoMarker;
AERO_TYPE(Foundation::OnScreen::InputDemoMarker, "Foundation.OnScreen.InputDemoMarker", Engine::Component) {
    t.Field("stick", &InputDemoMarker::stick);
    t.Field("throttle", &InputDemoMarker::throttle);
    t.Field("readout", &InputDemoMarker::readout);
    t.Field("turnRate", &InputDemoMarker::turnRate);
    t.Field("topSpeed", &InputDemoMarker::topSpeed);
    t.Field("arenaRadius", &InputDemoMarker::arenaRadius);
}

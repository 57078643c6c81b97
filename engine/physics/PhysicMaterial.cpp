/*
 * Copies surface materials and merges the friction or bounce values of two touching surfaces into
 * one. Each side brings its own combine mode, and Precedence decides which of the two applies.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

#include "engine/core/TypeRegistration.h"

namespace Engine {

namespace {
// The ranks differ from the registered enum numbers: Multiply outranks Minimum here although its
// number is lower, so comparing the raw values would pick another mode.
int Precedence(PhysicMaterialCombine mode) {
    switch (mode) {
        case PhysicMaterialCombine::Average: return 0;
        case PhysicMaterialCombine::Minimum: return 1;
        case PhysicMaterialCombine::Multiply: return 2;
        case PhysicMaterialCombine::Maximum: return 3;
    }
    return 0;
}
}  // namespace

void PhysicMaterial::CopyValuesFrom(const PhysicMaterial& other) {
    dynamicFriction = other.dynamicFriction;
    staticFriction = other.staticFriction;
    bounciness = other.bounciness;
    frictionCombine = other.frictionCombine;
    bounceCombine = other.bounceCombine;
    SetName(other.GetName());
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // Ranks tie only for equal modes, so swapping the two surfaces gives the same result. 0.4 with
    // Minimum against 0.5 with Multiply uses Multiply and gives 0.2.
    PhysicMaterialCombine mode = Precedence(modeA) >= Precedence(modeB) ? modeA : modeB;
    switch (mode) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    // Reached only by a value outside the enum, which is averaged.
    return (a + b) * 0.5f;
}

}  // namespace Engine

AERO_ENUM(Engine::PhysicMaterialCombine, {{"Average", 0}, {"Multiply", 1}, {"Minimum", 2}, {"Maximum", 3}});

AERO_TYPE(Engine::PhysicMaterial, "Engine.PhysicMaterial", Engine::Asset) {
    using M = Engine::PhysicMaterial;
    t.Field("dynamicFriction", &M::dynamicFriction);
    t.Field("staticFriction", &M::staticFriction);
    t.Field("bounciness", &M::bounciness);
    t.Field("frictionCombine", &M::frictionCombine);
    t.Field("bounceCombine", &M::bounceCombine);
}

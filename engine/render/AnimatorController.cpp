/*
 * Registers the controller's data types with their field names and answers lookups in that data.
 * Parameters, states and transitions are plain lists that refer to one another by name, which
 * StateIndex and Parameter resolve by search. Sample reads a curve at a normalised time. No
 * playback state is kept here.
 */
#include "engine/render/AnimatorController.h"

#include "engine/core/TypeRegistration.h"

namespace Engine {

// The numbers must follow the order of the enum. Both spellings of a type, with a small or a
// capital first letter, give the same value.
AERO_ENUM(AnimatorParameterType, {{"float", 0}, {"int", 1}, {"bool", 2}, {"trigger", 3},
                                  {"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
AERO_ENUM(AnimatorConditionMode, {{"if", 0}, {"ifNot", 1}, {"greater", 2}, {"less", 3}, {"equals", 4}, {"notEqual", 5}});

AERO_RECORD(Engine::AnimatorParameterDef, "Engine.AnimatorParameterDef") {
    t.Field("name", &AnimatorParameterDef::name);
    t.Field("type", &AnimatorParameterDef::type);
    t.Field("defaultFloat", &AnimatorParameterDef::defaultFloat);
    t.Field("defaultInt", &AnimatorParameterDef::defaultInt);
    t.Field("defaultBool", &AnimatorParameterDef::defaultBool);
}

AERO_RECORD(Engine::AnimationEventDef, "Engine.AnimationEventDef") {
    t.Field("time", &AnimationEventDef::time);
    t.Field("function", &AnimationEventDef::function);
    t.Field("floatParameter", &AnimationEventDef::floatParameter);
    t.Field("stringParameter", &AnimationEventDef::stringParameter);
}

AERO_ENUM(AnimationCurveProperty, {{"localRotation", 0}, {"localPosition", 1}});

AERO_RECORD(Engine::AnimationKeyDef, "Engine.AnimationKeyDef") {
    t.Field("time", &AnimationKeyDef::time);
    t.Field("value", &AnimationKeyDef::value);
}

AERO_RECORD(Engine::AnimationCurveDef, "Engine.AnimationCurveDef") {
    t.Field("path", &AnimationCurveDef::path);
    t.Field("property", &AnimationCurveDef::property);
    t.Field("keys", &AnimationCurveDef::keys);
}

AERO_RECORD(Engine::AnimatorStateDef, "Engine.AnimatorStateDef") {
    t.Field("name", &AnimatorStateDef::name);
    t.Field("length", &AnimatorStateDef::length);
    t.Field("speed", &AnimatorStateDef::speed);
    t.Field("speedParameter", &AnimatorStateDef::speedParameter);
    t.Field("loop", &AnimatorStateDef::loop);
    t.Field("events", &AnimatorStateDef::events);
    t.Field("curves", &AnimatorStateDef::curves);
}

AERO_RECORD(Engine::AnimatorConditionDef, "Engine.AnimatorConditionDef") {
    t.Field("parameter", &AnimatorConditionDef::parameter);
    t.Field("mode", &AnimatorConditionDef::mode);
    t.Field("threshold", &AnimatorConditionDef::threshold);
}

// List order is priority among any-state transitions and among those of one state: Animator takes
// the first that can run.
AERO_RECORD(Engine::AnimatorTransitionDef, "Engine.AnimatorTransitionDef") {
    t.Field("from", &AnimatorTransitionDef::from);
    t.Field("to", &AnimatorTransitionDef::to);
    t.Field("conditions", &AnimatorTransitionDef::conditions);
    t.Field("hasExitTime", &AnimatorTransitionDef::hasExitTime);
    t.Field("exitTime", &AnimatorTransitionDef::exitTime);
    t.Field("duration", &AnimatorTransitionDef::duration);
    t.Field("canTransitionToSelf", &AnimatorTransitionDef::canTransitionToSelf);
}

AERO_TYPE(Engine::AnimatorController, "Engine.AnimatorController", Engine::Asset) {
    t.Field("parameters", &AnimatorController::parameters);
    t.Field("states", &AnimatorController::states);
    t.Field("transitions", &AnimatorController::transitions);
    t.Field("defaultState", &AnimatorController::defaultState);
}

// Keys must be in ascending time, as the first one later than t ends the search. Keys at 0.2 and
// 0.6 with values 0 and 10 give 2.5 at 0.3.
Vector3 AnimationCurveDef::Sample(float t) const {
    if (keys.empty()) return Vector3();
    if (!(t > keys.front().time)) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKeyDef& a = keys[i - 1];
        const AnimationKeyDef& b = keys[i];
        // A key exactly at t starts the next span, so two keys at one time make a jump to the
        // later value.
        if (t >= b.time) continue;
        const float span = b.time - a.time;
        // Here a.time <= t < b.time, so the fraction stays within 0 to 1 and the unclamped lerp
        // cannot overshoot.
        return span > 0 ? Vector3::LerpUnclamped(a.value, b.value, (t - a.time) / span) : b.value;
    }
    return keys.back().value;
}

// The first of duplicate names wins; -1 means none and must be tested before indexing. Animator
// stores the result, so states must not be reordered while bound.
int AnimatorController::StateIndex(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the parameters list and is valid only until that list changes; an unknown
// name gives null.
const AnimatorParameterDef* AnimatorController::Parameter(const std::string& name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace Engine

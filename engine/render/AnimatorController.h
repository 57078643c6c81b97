#pragma once
// An authored state machine for animators: parameters, states and the transitions between them.
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Vector3.h"

namespace Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// A call made when the state's clip passes `time` (normalised, 0 to 1): the operation `function` of the
// animated object's components, given `stringParameter` when it is set and `floatParameter` otherwise.
struct AnimationEventDef {
    float time = 0;
    std::string function;
    float floatParameter = 0;
    std::string stringParameter;
};

enum class AnimationCurveProperty { LocalRotation, LocalPosition };

// One key of a transform curve: at `time` (normalised, 0 to 1) the property has `value` (Euler degrees for
// a rotation).
struct AnimationKeyDef {
    float time = 0;
    Vector3 value;
};

// A transform curve of a state's clip: a property of the child at `path` below the animated object (empty:
// the object itself), keys joined linearly, the end values held outside them.
struct AnimationCurveDef {
    std::string path;
    AnimationCurveProperty property = AnimationCurveProperty::LocalRotation;
    std::vector<AnimationKeyDef> keys;
    Vector3 Sample(float normalizedTime) const;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1;  // seconds of the state's clip
    float speed = 1;
    // A float parameter multiplying the speed; empty for none.
    std::string speedParameter;
    bool loop = false;
    std::vector<AnimationEventDef> events;
    std::vector<AnimationCurveDef> curves;
};

struct AnimatorConditionDef {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransitionDef {
    // Source state; "Any" (or empty) leaves any state.
    std::string from;
    std::string to;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalised time of the source state
    float duration = 0;  // seconds of blending before the target becomes current
    bool canTransitionToSelf = false;
};

class AnimatorController : public Asset {
public:
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;
    // Empty: the first state.
    std::string defaultState;

    int StateIndex(const std::string& name) const;
    const AnimatorParameterDef* Parameter(const std::string& name) const;
};

}  // namespace Engine

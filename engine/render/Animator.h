#pragma once
// Runs an animator controller: parameters by name, the current state with its normalised time, transitions.
#include <map>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/AnimatorController.h"

namespace Engine {

class RenderSystem;

enum class AnimatorUpdateMode { Normal, UnscaledTime, AnimatePhysics };

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // whole part counts loops
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(const std::string& state) const { return name == state; }
};

class Animator : public Component {
public:
    ~Animator() override;
    bool IsBehaviour() const override { return false; }

    Ref<AnimatorController> controller;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // Unknown names log a warning (once per name) and do nothing.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    // Jumps to a state (unknown: warning, nothing).
    void Play(const std::string& state, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
    bool IsInTransition() const { return nextState >= 0; }
    AnimatorStateInfo GetNextAnimatorStateInfo() const;
    // Reloads the parameters and the default state from the controller.
    void Rebind();

    // Advances by dt seconds (before speeds), takes transitions and poses the curved children: a state that
    // does not loop runs backwards at a negative speed and stops at its start.
    void Step(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Value {
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Value* Find(const std::string& name, AnimatorParameterType type);
    const Value* Find(const std::string& name) const;
    void Warn(const std::string& name) const;
    bool ConditionsHold(const AnimatorTransitionDef& t) const;
    void Begin(const AnimatorTransitionDef& t, int target);
    AnimatorStateInfo Info(int state, float time) const;
    // Calls the events of `state` whose clip time lies in [from, to) seconds into the state.
    void FireEvents(int state, float from, float to);
    void Call(const AnimationEventDef& event);
    float StateSpeed(int state) const;
    void Advance(float dt);
    // Sets the transforms the current state's curves name, blended toward the next state's while in a transition.
    void ApplyCurves();
    float ClipFraction(int state, float time) const;

    RenderSystem* system = nullptr;
    std::map<std::string, Value> values;
    mutable std::set<std::string> warned;
    const AnimatorController* bound = nullptr;
    int currentState = -1;
    float currentTime = 0;  // seconds into the current state
    int nextState = -1;
    float nextTime = 0;
    float transitionElapsed = 0;
    float transitionDuration = 0;
};

}  // namespace Engine

/*
 * Plays the state machine that an AnimatorController defines. Setters write parameter values by
 * name; Step moves the current state's clock, calls the animation events it passed, advances a
 * running blend or, when none is left running, looks for a transition to take, then writes the
 * pose to transforms. States are held as indices into the bound controller, -1 for none, so a
 * changed controller must be rebound before they are used; the setters, Play and Advance do this
 * themselves.
 */
#include "engine/render/Animator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/TypeRegistration.h"
#include "engine/render/RenderSystem.h"

namespace Engine {

AERO_ENUM(AnimatorUpdateMode, {{"Normal", 0}, {"UnscaledTime", 1}, {"AnimatePhysics", 2}});

AERO_TYPE(Engine::Animator, "Engine.Animator", Engine::Component) {
    t.Field("controller", &Animator::controller);
    t.Field("speed", &Animator::speed);
    t.Field("updateMode", &Animator::updateMode);
    t.Operation("SetTrigger", &Animator::SetTrigger);
    t.Operation("SetBool", &Animator::SetBool);
    t.Operation("SetFloat", &Animator::SetFloat);
    t.Operation("SetInteger", &Animator::SetInteger);
}

Animator::~Animator() {
    if (system != nullptr) system->Remove(this);
}

// Starts over from the controller: parameter values set so far are lost and a running blend is
// dropped. With no controller or no states currentState stays -1, which makes Advance and
// ApplyCurves do nothing.
void Animator::Rebind() {
    bound = controller.Get();
    values.clear();
    currentState = -1;
    currentTime = 0;
    nextState = -1;
    if (bound == nullptr) return;
    for (const auto& p : bound->parameters) {
        Value v{p.type};
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        // A trigger starts unset even if its definition has a true default, or it could fire a
        // transition on the first step.
        v.b = p.type == AnimatorParameterType::Trigger ? false : p.defaultBool;
        values[p.name] = v;
    }
    if (!bound->states.empty()) {
        int d = bound->defaultState.empty() ? 0 : bound->StateIndex(bound->defaultState);
        currentState = d >= 0 ? d : 0;
    }
}

// Names already warned about are kept for the animator's life, even across Rebind, so a call
// repeated each frame logs once. The same set holds the path and event warnings, kept apart by
// their prefixes.
void Animator::Warn(const std::string& name) const {
    if (!warned.insert(name).second) return;
    std::string who = gameObject() != nullptr ? gameObject()->GetName() : std::string("?");
    if (controller.Get() == nullptr) Log::Warning("Animator on '" + who + "' has no controller; '" + name + "' ignored", this);
    else Log::Warning("Animator on '" + who + "': parameter '" + name + "' does not exist", this);
}

Animator::Value* Animator::Find(const std::string& name, AnimatorParameterType type) {
    // Binding first matters: a value written to the old map would be wiped by the Rebind that
    // follows in the next step.
    if (bound != controller.Get()) Rebind();
    auto it = values.find(name);
    if (it == values.end()) {
        Warn(name);
        return nullptr;
    }
    (void)type;  // a value of another kind is converted, as authored parameters often are
    return &it->second;
}

// Being const, this cannot rebind: after a controller change the getters read the earlier
// controller's values until a setter, Play, Rebind or a step runs.
const Animator::Value* Animator::Find(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) {
        Warn(name);
        return nullptr;
    }
    return &it->second;
}

bool Animator::HasParameter(const std::string& name) const { return values.count(name) != 0; }

void Animator::SetFloat(const std::string& name, float value) {
    if (Value* v = Find(name, AnimatorParameterType::Float)) v->f = value;
}
float Animator::GetFloat(const std::string& name) const {
    const Value* v = Find(name);
    return v != nullptr ? v->f : 0.0f;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (Value* v = Find(name, AnimatorParameterType::Bool)) v->b = value;
}
bool Animator::GetBool(const std::string& name) const {
    const Value* v = Find(name);
    return v != nullptr && v->b;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Value* v = Find(name, AnimatorParameterType::Int)) v->i = value;
}
int Animator::GetInteger(const std::string& name) const {
    const Value* v = Find(name);
    return v != nullptr ? v->i : 0;
}
void Animator::SetTrigger(const std::string& name) {
    if (Value* v = Find(name, AnimatorParameterType::Trigger)) v->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Value* v = Find(name, AnimatorParameterType::Trigger)) v->b = false;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    if (bound != controller.Get()) Rebind();
    int index = bound != nullptr ? bound->StateIndex(state) : -1;
    if (index < 0) {
        Warn("state " + state);
        return;
    }
    currentState = index;
    // Half way into a 2 s state is 1 s. Clearing nextState below drops a blend under way, which
    // would otherwise replace this state when it finished.
    currentTime = normalizedTime * bound->states[static_cast<size_t>(index)].length;
    nextState = -1;
}

// An index outside the states gives the default info with an empty name. Time is not wrapped, so 3
// s into a 2 s clip reads 1.5; a state without length reads 1, as if finished.
AnimatorStateInfo Animator::Info(int state, float time) const {
    AnimatorStateInfo info;
    if (bound == nullptr || state < 0 || state >= static_cast<int>(bound->states.size())) return info;
    const AnimatorStateDef& s = bound->states[static_cast<size_t>(state)];
    info.name = s.name;
    info.length = s.length;
    info.speed = s.speed;
    info.loop = s.loop;
    info.normalizedTime = s.length > 0 ? time / s.length : 1.0f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const { return Info(currentState, currentTime); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const { return Info(nextState, nextTime); }

float Animator::StateSpeed(int state) const {
    const AnimatorStateDef& s = bound->states[static_cast<size_t>(state)];
    float k = s.speed;
    if (!s.speedParameter.empty()) {
        auto it = values.find(s.speedParameter);
        if (it != values.end()) k *= it->second.f;
    }
    return k;
}

// All conditions must hold, so an empty list passes; a missing parameter fails the transition
// without a warning. Int values are compared as floats: 3 is greater than a threshold of 2.5.
// Equals is an exact comparison.
bool Animator::ConditionsHold(const AnimatorTransitionDef& t) const {
    for (const auto& c : t.conditions) {
        auto it = values.find(c.parameter);
        if (it == values.end()) return false;
        const Value& v = it->second;
        float number = v.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
            case AnimatorConditionMode::Less: ok = number < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = number == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = number != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::Begin(const AnimatorTransitionDef& t, int target) {
    // Only the transition taken uses up its triggers; a trigger that it does not test stays set
    // for later steps.
    for (const auto& c : t.conditions) {
        auto it = values.find(c.parameter);
        if (it != values.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
    }
    if (t.duration <= 0) {
        currentState = target;
        currentTime = 0;
        nextState = -1;
        return;
    }
    nextState = target;
    nextTime = 0;
    transitionElapsed = 0;
    transitionDuration = t.duration;
}

// Advance returns early in several places, and posing here covers them all. An event may have
// destroyed the animator by then, hence the test.
void Animator::Step(float dt) {
    Advance(dt);
    if (IsAlive()) ApplyCurves();
}

void Animator::Advance(float dt) {
    if (bound != controller.Get()) Rebind();
    if (bound == nullptr || currentState < 0) return;
    float d = dt * speed;
    const int stepped = currentState;
    const float before = currentTime;
    currentTime += d * StateSpeed(currentState);
    if (currentTime < 0 && !bound->states[static_cast<size_t>(currentState)].loop) currentTime = 0;
    FireEvents(stepped, before, currentTime);
    // An event may have destroyed the animator, unbound the controller or jumped to another state,
    // so the step goes on with whatever is current now.
    if (!IsAlive() || bound == nullptr || currentState < 0) return;
    if (nextState >= 0) {
        nextTime += d * StateSpeed(nextState);
        if (nextTime < 0 && !bound->states[static_cast<size_t>(nextState)].loop) nextTime = 0;
        transitionElapsed += d;
        if (transitionElapsed < transitionDuration) return;
        // The target keeps the time it gained while blending. Control then goes on to the search
        // below, so it may be left again in the same step.
        currentState = nextState;
        currentTime = nextTime;
        nextState = -1;
    }
    const std::string& current = bound->states[static_cast<size_t>(currentState)].name;
    float normalized = GetCurrentAnimatorStateInfo().normalizedTime;
    // Transitions from any state are tried before those of the current state.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& t : bound->transitions) {
            bool fromAny = t.from.empty() || t.from == "Any";
            if (pass == 0 ? !fromAny : (fromAny || t.from != current)) continue;
            int target = bound->StateIndex(t.to);
            if (target < 0) continue;
            if (target == currentState && !t.canTransitionToSelf) continue;
            // Normalised time keeps growing over loops, so an exit time of 0.75 stays met in later
            // passes too, not just once per loop.
            if (t.hasExitTime && normalized < t.exitTime) continue;
            // An any-state transition with neither condition nor exit time would be ready in every
            // state, ahead of that state's own transitions.
            if (!t.hasExitTime && t.conditions.empty() && fromAny) continue;
            if (!ConditionsHold(t)) continue;
            Begin(t, target);
            return;
        }
}

float Animator::ClipFraction(int state, float time) const {
    const AnimatorStateDef& s = bound->states[static_cast<size_t>(state)];
    if (!(s.length > 0)) return 1;
    const float f = time / s.length;
    if (s.loop) return f - std::floor(f);
    return f < 0 ? 0.0f : (f > 1 ? 1.0f : f);
}

void Animator::ApplyCurves() {
    if (bound == nullptr || currentState < 0 || gameObject() == nullptr) return;
    struct Pose {
        const AnimationCurveDef* curve = nullptr;
        bool hasFrom = false, hasTo = false;
        Vector3 from, to;
    };
    std::vector<Pose> poses;
    auto gather = [&](int state, float time, bool isNext) {
        if (state < 0) return;
        const float f = ClipFraction(state, time);
        for (const AnimationCurveDef& c : bound->states[static_cast<size_t>(state)].curves) {
            if (c.keys.empty()) continue;
            Pose* pose = nullptr;
            for (Pose& p : poses)
                if (p.curve->path == c.path && p.curve->property == c.property) pose = &p;
            if (pose == nullptr) {
                pose = &poses.emplace_back();
                pose->curve = &c;
            }
            (isNext ? pose->hasTo : pose->hasFrom) = true;
            (isNext ? pose->to : pose->from) = c.Sample(f);
        }
    };
    gather(currentState, currentTime, false);
    // Outside a transition the weight is 0 and the pose is purely the current state's; 0.1 s into
    // a 0.4 s blend it is 0.25.
    const float w = nextState >= 0 && transitionDuration > 0 ? transitionElapsed / transitionDuration : 0.0f;
    gather(nextState, nextTime, true);
    for (const Pose& p : poses) {
        Transform* target = p.curve->path.empty() ? transform() : transform()->Find(p.curve->path);
        if (target == nullptr) {
            if (warned.insert("path:" + p.curve->path).second)
                Log::Warning("Animator on '" + gameObject()->GetName() + "': no child at '" + p.curve->path +
                                 "' for a curve of its controller",
                             this);
            continue;
        }
        // A curve present in only one of the two states uses its value at both ends, so it is
        // applied in full with no fading.
        const Vector3 from = p.hasFrom ? p.from : p.to;
        const Vector3 to = p.hasTo ? p.to : p.from;
        if (p.curve->property == AnimationCurveProperty::LocalPosition)
            target->SetLocalPosition(Vector3::Lerp(from, to, w));
        else
            target->SetLocalRotation(Quaternion::Slerp(Quaternion::Euler(from), Quaternion::Euler(to), w));
    }
}

void Animator::FireEvents(int state, float from, float to) {
    // A step that stands still or runs backwards calls nothing. The half-open range keeps an event
    // on a step boundary from being called twice.
    if (state < 0 || !(to > from)) return;
    const AnimatorStateDef& def = bound->states[static_cast<size_t>(state)];
    if (def.events.empty() || !(def.length > 0)) return;
    // Copied: an event may change the controller or destroy this animator.
    const std::vector<AnimationEventDef> events = def.events;
    const float length = def.length;
    const bool loop = def.loop;
    for (const AnimationEventDef& e : events) {
        const float at = e.time * length;
        if (!loop) {
            if (from <= at && at < to && IsAlive()) Call(e);
            continue;
        }
        // Every pass of a looping clip over the event's time, a few at most in one step.
        float k = std::ceil((from - at) / length);
        // k starts at the first pass not before from. With a 2 s clip, an event at 0.25 (0.5 s)
        // and a step from 2.4 to 2.6, k is 1 and t is 2.5, so it is called once.
        for (int n = 0; n < 8; ++n, k += 1) {
            const float t = at + k * length;
            if (t >= to || !IsAlive()) break;
            if (t >= from) Call(e);
        }
    }
}

void Animator::Call(const AnimationEventDef& event) {
    GameObject* go = gameObject();
    if (go == nullptr) return;
    std::vector<EventArg> args{event.stringParameter.empty() ? EventArg(event.floatParameter) : EventArg(event.stringParameter)};
    bool found = false;
    std::vector<Ref<Component>> targets;
    // Refs are gathered before any call, because a called operation may add or destroy components;
    // one destroyed meanwhile reads as null and is passed over.
    for (auto& c : go->AllComponents()) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (c == nullptr) continue;
        const TypeInfo* info = TypeRegistry::Global().FindFor(*c);
        const OperationInfo* op = info != nullptr ? info->FindOperation(event.function) : nullptr;
        if (op == nullptr) continue;
        found = true;
        Runtime* rt = Runtime::Current();
        auto call = [&] { op->invoke(info->castFromObject(c), args); };
        if (rt != nullptr) rt->Guard(c, event.function.c_str(), call);
        else call();
    }
    if (!found && warned.insert("event:" + event.function).second)
        Log::Warning("Animator on '" + go->GetName() + "': no component has the operation '" + event.function +
                         "' an animation event calls",
                     this);
}

void Animator::Awake() { Rebind(); }

void Animator::OnEnable() {
    system = RenderSystem::Current();
    if (system != nullptr) system->Add(this);
}

// system is kept, so OnDestroy calls Remove again for an animator disabled earlier.
void Animator::OnDisable() {
    if (system != nullptr) system->Remove(this);
}

void Animator::OnDestroy() {
    if (system != nullptr) system->Remove(this);
    system = nullptr;
}

}  // namespace Engine

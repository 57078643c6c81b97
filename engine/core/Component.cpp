/*
 * Forwards a component's calls to its owning object or to the runtime, which keeps the routines
 * and delayed calls. Name, tag and transform come from the owner, with empty answers when there is
 * none. Calls that start work go through Runtime::Get, while those that stop or query it do
 * nothing, or answer false, without a current runtime.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace Engine {

Component::~Component() = default;

Transform* Component::transform() const { return owner != nullptr ? owner->transform() : nullptr; }

std::string Component::GetName() const { return owner != nullptr ? owner->GetName() : std::string(); }

void Component::SetName(const std::string& value) {
    if (owner != nullptr) owner->SetName(value);
}

void Component::SetEnabled(bool value) {
    if (isEnabled == value) return;
    isEnabled = value;
    // Before the component is attached and awoken only the flag changes; the runtime is not told.
    if (owner == nullptr || !awoken) return;
    if (Runtime* rt = Runtime::Current()) rt->OnEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const { return isEnabled && owner != nullptr && owner->activeInHierarchy(); }

bool Component::CompareTag(const std::string& tag) const { return owner != nullptr && owner->CompareTag(tag); }

Coroutine Component::StartCoroutine(Routine routine) { return Runtime::Get().StartRoutine(this, std::move(routine)); }

void Component::StopCoroutine(const Coroutine& routine) {
    if (Runtime* rt = Runtime::Current()) rt->StopRoutine(routine);
}

void Component::StopAllCoroutines() {
    if (Runtime* rt = Runtime::Current()) rt->StopRoutinesOf(this);
}

void Component::Invoke(const std::string& name, float seconds, std::function<void()> call) {
    Runtime::Get().Invoke(this, name, seconds, -1, std::move(call));
}

void Component::InvokeRepeating(const std::string& name, float seconds, float period, std::function<void()> call) {
    // Negative periods become 0, which keeps them apart from the -1 that a single Invoke passes.
    Runtime::Get().Invoke(this, name, seconds, period < 0 ? 0 : period, std::move(call));
}

void Component::CancelInvoke(const std::string& name) {
    // The name's address limits the cancel to that name; the overload without a name passes null.
    if (Runtime* rt = Runtime::Current()) rt->CancelInvokes(this, &name);
}

void Component::CancelInvoke() {
    if (Runtime* rt = Runtime::Current()) rt->CancelInvokes(this, nullptr);
}

bool Component::IsInvoking(const std::string& name) const {
    Runtime* rt = Runtime::Current();
    return rt != nullptr && rt->IsInvoking(this, name);
}

}  // namespace Engine

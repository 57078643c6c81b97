/*
 * Turns a JSON list of authored calls into PersistentCall records and later runs them. Reading
 * resolves each target and checks its operation against the type registry, so an entry that cannot
 * work is left out at load time. Invoking looks the operation up again on the live target and runs
 * it under the current runtime's guard, or directly when there is no runtime.
 */
#include "engine/core/SceneEvent.h"

#include <nlohmann/json.hpp>

#include "engine/core/FieldTraits.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

#include <limits>

namespace Engine::Detail {

void InvokePersistentCall(const PersistentCall& call, const std::vector<EventArg>& eventArgs) {
    Object* target = call.target.Get();
    if (target == nullptr) return;  // a destroyed target is skipped
    const TypeInfo* info = TypeRegistry::Global().FindFor(*target);
    const OperationInfo* op = info != nullptr ? info->FindOperation(call.operation) : nullptr;
    if (op == nullptr) {
        Log::Error("No operation '" + call.operation + "' on " + target->TypeName(), target);
        return;
    }
    // The operation takes an untyped pointer, so the type info's own cast has to produce it; the
    // Object address may differ from the derived one.
    void* self = info->castFromObject(target);
    // A dynamic call forwards the event's arguments and ignores its constant. Otherwise the
    // constant is the only argument, and an empty one means the operation is called with none.
    std::vector<EventArg> args;
    if (call.dynamic) args = eventArgs;
    else if (!std::holds_alternative<std::monostate>(call.constant)) args.push_back(call.constant);
    auto run = [&] { op->invoke(self, args); };
    if (Runtime* rt = Runtime::Current()) rt->Guard(target, call.operation.c_str(), run);
    else run();
}

namespace {
// The JSON kind decides the argument's type: 3 becomes an int and 3.0 a float. Null, or a value
// that fails its read, gives an empty argument, which the call later treats as no argument.
EventArg ReadConstant(const JsonValue& value, LoadContext& ctx) {
    if (value.is_null()) return EventArg();
    if (value.is_boolean()) return EventArg(value.get<bool>());
    if (value.is_number_integer()) {
        int64_t v = 0;
        if (!ReadInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, ctx)) return EventArg();
        return EventArg(static_cast<int>(v));
    }
    if (value.is_number()) {
        double v = 0;
        if (!ReadNumber(value, true, v, ctx)) return EventArg();
        return EventArg(static_cast<float>(v));
    }
    if (value.is_string()) return EventArg(value.get<std::string>());
    if (value.is_object()) {
        std::string type;
        Object* o = ctx.Resolve(value, &type);
        // A reference that names a component type means that component, not the object holding it.
        // If none is found, a null reference is still passed as the argument.
        if (o != nullptr && !type.empty())
            if (GameObject* go = OwnerObject(o)) o = ComponentByTypeName(go, type);
        return EventArg(Ref<Object>(o));
    }
    ctx.Error("unsupported constant argument");
    return EventArg();
}
}  // namespace

void ReadPersistentCalls(std::vector<PersistentCall>& out, const JsonValue& value, LoadContext& ctx) {
    out.clear();
    if (value.is_null()) return;
    if (!value.is_array()) {
        ctx.Error("expected a list of calls [{\"target\": ref, \"op\": name, \"arg\": value}]");
        return;
    }
    // The context's pointer follows the entry being read, so the second one is at base + "/1".
    // Each round starts again from the base, which lets any step skip ahead with continue, and the
    // base is put back at the end.
    std::string base = ctx.pointer;
    for (size_t i = 0; i < value.size(); ++i) {
        const JsonValue& item = value[i];
        ctx.pointer = base + "/" + std::to_string(i);
        if (!item.is_object() || !item.contains("target") || !item.contains("op") || !item["op"].is_string()) {
            ctx.Error("a call needs \"target\" and \"op\"");
            continue;
        }
        std::string type;
        Object* target = ctx.Resolve(item["target"], &type);
        if (target == nullptr) continue;
        if (!type.empty()) {
            GameObject* go = OwnerObject(target);
            Object* component = go != nullptr ? ComponentByTypeName(go, type) : nullptr;
            if (component == nullptr) {
                ctx.Error("the call's target has no component " + type);
                continue;
            }
            target = component;
        }
        PersistentCall call;
        call.operation = item["op"].get<std::string>();
        // Checked only after the target has been narrowed to its component, since the operation
        // must exist on the object that will receive the call.
        const TypeInfo* info = TypeRegistry::Global().FindFor(*target);
        if (info == nullptr || info->FindOperation(call.operation) == nullptr) {
            ctx.Error("unknown operation '" + call.operation + "' on " + (info ? info->name : target->TypeName()));
            continue;
        }
        call.target = Ref<Object>(target);
        if (auto d = item.find("dynamic"); d != item.end()) {
            if (d->is_boolean()) call.dynamic = d->get<bool>();
            else ctx.Error("\"dynamic\" must be true or false");
        }
        if (auto a = item.find("arg"); a != item.end()) call.constant = ReadConstant(*a, ctx);
        out.push_back(std::move(call));
    }
    ctx.pointer = base;
}

}  // namespace Engine::Detail

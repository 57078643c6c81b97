/*
 * Stores type descriptions by name and by C++ type and answers lookups for them. Registration only
 * files each type's own members, because static initialisers in different files run in no fixed
 * order and a base may arrive after its derived type. The first lookup then calls Finalise, which
 * links the bases and builds each type's full list of fields and operations, inherited ones
 * included. A later registration clears the flag, and the next lookup builds everything again.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <limits>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Engine {

TypeRegistry& TypeRegistry::Global() {
    // Built on first use, so it is ready for static initialisers in other files.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::AddInfo(std::unique_ptr<TypeInfo> info) {
    TypeInfo* raw = info.get();
    // The name map owns the description; this one holds a plain pointer to it.
    byType[raw->cppType] = raw;
    byName[raw->name] = std::move(info);
    finalised = false;
}

// Stores the type rather than its description, so an alias may be added before the type itself.
bool TypeRegistry::AddAlias(const std::string& alias, std::type_index type) {
    aliases.insert_or_assign(alias, type);
    return true;
}

void TypeRegistry::Finalise() {
    if (finalised) return;
    finalised = true;
    // Clears the results of an earlier run, which would otherwise be mixed with the new ones.
    // Pointers to fields or operations obtained before a rebuild must not be kept.
    for (auto& [name, info] : byName) {
        info->base = nullptr;
        info->fields.clear();
        info->operations.clear();
    }
    for (auto& [name, info] : byName) {
        auto it = byType.find(info->baseType);
        // A type named as its own base stays without one; linking it to itself would make the
        // chain walk below endless.
        if (it != byType.end() && it->second != info.get()) info->base = it->second;
    }
    // Compose each type's fields and operations along its chain of registered bases.
    for (auto& [name, info] : byName) {
        // Runs from the type itself to its furthest base: for C derived from B derived from A it
        // holds C, B, A. Then casts[0] changes nothing, casts[1] goes from C to B, and casts[2]
        // goes on from there to A.
        std::vector<const TypeInfo*> chain;
        for (const TypeInfo* t = info.get(); t != nullptr; t = t->base) chain.push_back(t);
        std::vector<std::function<void*(void*)>> casts;  // from info's pointer to each chain member's
        casts.push_back([](void* p) { return p; });
        for (size_t i = 1; i < chain.size(); ++i) {
            auto previous = casts.back();
            auto up = chain[i - 1]->upcastToBase;
            casts.push_back([previous, up](void* p) { return up ? up(previous(p)) : previous(p); });
        }
        // Goes from the furthest base down, so inherited fields come first and derived ones can
        // replace them. A base with x and y and a derived type with y and z give x, y, z, where y
        // is the derived one.
        for (size_t i = chain.size(); i-- > 0;) {
            auto cast = casts[i];
            for (const FieldInfo& f : chain[i]->ownFields) {
                FieldInfo composed;
                composed.name = f.name;
                auto read = f.read;
                auto copy = f.copy;
                auto write = f.write;
                if (i == 0) {
                    composed.read = read;
                    composed.copy = copy;
                    composed.write = write;
                } else {
                    // Wrapped only if present, since a wrapper around an empty function would make
                    // the field look writable.
                    if (write)
                        composed.write = [write, cast](const void* self) { return write(cast(const_cast<void*>(self))); };
                    composed.read = [read, cast](void* self, const JsonValue& v, LoadContext& ctx) { read(cast(self), v, ctx); };
                    composed.copy = [copy, cast](void* d, const void* s, const CopyContext& ctx) {
                        copy(cast(d), cast(const_cast<void*>(s)), ctx);
                    };
                }
                // A derived field of the same name hides the base one.
                auto existing = std::find_if(info->fields.begin(), info->fields.end(),
                                             [&](const FieldInfo& e) { return e.name == f.name; });
                // The replacement keeps the base field's place in the order.
                if (existing != info->fields.end()) *existing = std::move(composed);
                else info->fields.push_back(std::move(composed));
            }
            for (const OperationInfo& op : chain[i]->ownOperations) {
                OperationInfo composed = op;
                if (i != 0) {
                    auto invoke = op.invoke;
                    composed.invoke = [invoke, cast](void* self, const std::vector<EventArg>& args) { invoke(cast(self), args); };
                }
                // The derived type comes last, so its operation overwrites a base one of the same
                // name.
                info->operations[op.name] = std::move(composed);
            }
        }
    }
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
    Finalise();
    // A registered name wins over an alias spelt the same.
    if (auto it = byName.find(name); it != byName.end()) return it->second.get();
    auto alias = aliases.find(name);
    return alias == aliases.end() ? nullptr : Find(alias->second);
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    Finalise();
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

// Uses the object's dynamic type, so an unregistered class gives null even if its base is
// registered.
const TypeInfo* TypeRegistry::FindFor(const Object& object) { return Find(std::type_index(typeid(object))); }

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enums.find(type);
    return it == enums.end() ? nullptr : &it->second;
}

// Lists registered names without aliases, and needs no finalising because it reads only the keys.
std::vector<std::string> TypeRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [name, info] : byName) names.push_back(name);
    return names;
}

const FieldInfo* TypeInfo::FindField(const std::string& field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& operation) const {
    auto it = operations.find(operation);
    return it == operations.end() ? nullptr : &it->second;
}

// A type is also itself. The base links exist only after Finalise, which the non-const Find calls
// ensure.
bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->base)
        if (t == other) return true;
    return false;
}

// Accepts an integer or an exact, case-sensitive member name, and leaves out untouched on failure.
// Integers are not checked against the members, so a value without a name passes.
bool EnumInfo::Parse(const JsonValue& value, int& out) const {
    if (value.is_number_integer()) {
        std::optional<int64_t> v = Json::AsInt64(value);
        // Checked at 64 bits, since the narrowing cast would otherwise turn 4294967296 into 0.
        if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(*v);
        return true;
    }
    if (value.is_string()) {
        auto name = value.get<std::string>();
        for (auto& [n, v] : members)
            if (n == name) {
                out = v;
                return true;
            }
    }
    return false;
}

}  // namespace Engine

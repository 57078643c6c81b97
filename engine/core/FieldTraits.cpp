/*
 * Does the type-erased part of reading and writing fields. The templates in the header pass a
 * type_index with an int or untyped slot, and the code here finds the matching registration in
 * TypeRegistry. Readers report problems through ctx and return false, so loading can go on and
 * collect further errors. ReadRecord calls each registered field's read function, which is how
 * nested records are handled. The location kept in ctx is shared by all of them and must be put
 * back after each descent.
 */
#include "engine/core/FieldTraits.h"

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/TypeRegistry.h"

namespace Engine::Detail {

bool ReadInteger(const JsonValue& value, int64_t min, int64_t max, int64_t& out, LoadContext& ctx) {
    std::optional<int64_t> v = Json::AsInt64(value);
    if (!v) {
        // Both a fraction and text fail the conversion, so this test only picks the message that
        // fits.
        if (value.is_number()) ctx.Error("the number " + Json::Excerpt(value) + " is no integer in range");
        else ctx.Error("expected an integer");
        return false;
    }
    // Checking before the caller narrows the value matters: for an 8-bit signed field, 200 is
    // reported here instead of wrapping to -56.
    if (*v < min || *v > max) {
        ctx.Error("the integer " + std::to_string(*v) + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
        return false;
    }
    out = *v;
    return true;
}

bool ReadNumber(const JsonValue& value, bool asFloat, double& out, LoadContext& ctx) {
    if (!value.is_number()) {
        ctx.Error("expected a number");
        return false;
    }
    // A number such as 1e300 fits a double but not a float, so float fields take the checked
    // conversion.
    if (asFloat) {
        std::optional<float> f = Json::AsFloat(value);
        if (!f) {
            ctx.Error("the number " + Json::Excerpt(value) + " is out of range");
            return false;
        }
        out = *f;
        return true;
    }
    out = value.get<double>();
    return true;
}

namespace {
bool ReadInt(const JsonValue& value, int& out, LoadContext& ctx) {
    int64_t v = 0;
    if (!ReadInteger(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v, ctx)) return false;
    out = static_cast<int>(v);
    return true;
}

// A float element of a vector, colour or curve key, with `what` in the error.
bool ReadElement(const JsonValue& value, float& out, LoadContext& ctx, const std::string& what) {
    if (!value.is_number()) {
        ctx.Error("expected " + what + " of numbers");
        return false;
    }
    std::optional<float> f = Json::AsFloat(value);
    if (!f) {
        ctx.Error("the number " + Json::Excerpt(value) + " in " + what + " is out of range");
        return false;
    }
    out = *f;
    return true;
}
}  // namespace

// A registered enumeration decides through Parse which values it accepts. An unregistered one has
// no names to match, so any number that fits an int is taken.
bool ReadEnum(std::type_index type, const JsonValue& value, int& out, LoadContext& ctx) {
    const EnumInfo* info = TypeRegistry::Global().FindEnum(type);
    if (info != nullptr) {
        if (info->Parse(value, out)) return true;
        ctx.Error("not a member of the enumeration: " + Json::Excerpt(value));
        return false;
    }
    if (value.is_number()) return ReadInt(value, out, ctx);
    ctx.Error("expected an enumeration number");
    return false;
}

bool IsRecord(std::type_index type) { return TypeRegistry::Global().Find(type) != nullptr; }

// The record must point to an object of exactly the given type, since nothing here can check it.
// True means that the members were visited, not that each was valid: a bad member shows up only as
// an error in ctx.
bool ReadRecord(std::type_index type, void* record, const JsonValue& value, LoadContext& ctx) {
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (info == nullptr) {
        ctx.Error(std::string("no reader for field type ") + type.name());
        return false;
    }
    if (!value.is_object()) {
        ctx.Error("expected an object for " + info->name);
        return false;
    }
    // Saved because each member extends them: with pointer "/fields/size" and field "size", the
    // member "x" is read under "/fields/size/x" and "size.x". Without the restore at the end,
    // later errors would name the wrong place.
    std::string base = ctx.pointer;
    std::string field = ctx.fieldName;
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* f = info->FindField(it.key());
        ctx.pointer = base + "/" + it.key();
        if (f == nullptr) {
            ctx.Warning("unknown member '" + it.key() + "' of " + info->name);
            continue;
        }
        ctx.fieldName = field + "." + it.key();
        f->read(record, it.value(), ctx);
    }
    ctx.pointer = base;
    ctx.fieldName = field;
    return true;
}

// A component stands for the game object it sits on. Null and objects of other kinds, such as
// assets, give null.
GameObject* OwnerObject(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) return go;
    if (auto* c = dynamic_cast<Component*>(object)) return c->gameObject();
    return nullptr;
}

// Returns the first component that passes IsA, so a base type's name also finds a derived
// component. An unknown type name and a missing component both give null; go must not be null.
Object* ComponentByTypeName(GameObject* go, const std::string& type) {
    const TypeInfo* wanted = TypeRegistry::Global().Find(type);
    if (wanted == nullptr) return nullptr;
    for (auto& c : go->AllComponents()) {
        const TypeInfo* info = TypeRegistry::Global().FindFor(*c);
        if (info != nullptr && info->IsA(wanted)) return c.get();
    }
    return nullptr;
}

Object* ResolveForField(const JsonValue& value, LoadContext& ctx, std::type_index expected,
                        const std::function<Object*(Object*, const std::string& type)>& accept) {
    std::string type;
    Object* found = ctx.Resolve(value, &type);
    // No error is added here, so the caller sees only null.
    if (found == nullptr) return nullptr;
    // Tested before accept runs, so a misspelt type gets its own message instead of a general
    // mismatch.
    if (!type.empty() && TypeRegistry::Global().Find(type) == nullptr) {
        ctx.Error("unknown type '" + type + "' in a reference");
        return nullptr;
    }
    Object* accepted = accept(found, type);
    if (accepted == nullptr) {
        const TypeInfo* wanted = TypeRegistry::Global().Find(expected);
        std::string what = wanted != nullptr ? wanted->name : std::string("an object of the field's type");
        ctx.Error("the reference does not name " + what + (type.empty() ? std::string() : " (" + type + ")"));
        return nullptr;
    }
    return accepted;
}

// Needs room for count floats, with count at most 4 because of the name table. Elements are
// written as they are read, so a failure at the third leaves the first two changed; the callers in
// FieldTraits therefore read into a local array.
bool ReadFloats(const JsonValue& value, float* out, int count, LoadContext& ctx, const char* what) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (value.is_array()) {
        if (static_cast<int>(value.size()) != count) {
            ctx.Error(std::string("expected ") + what + " of " + std::to_string(count) + " numbers");
            return false;
        }
        for (int i = 0; i < count; ++i)
            if (!ReadElement(value[static_cast<size_t>(i)], out[i], ctx, what)) return false;
        return true;
    }
    if (value.is_object()) {
        for (int i = 0; i < count; ++i) {
            auto it = value.find(names[i]);
            if (it == value.end() || !it->is_number()) {
                ctx.Error(std::string("expected ") + what + " with member '" + names[i] + "'");
                return false;
            }
            if (!ReadElement(*it, out[i], ctx, what)) return false;
        }
        return true;
    }
    ctx.Error(std::string("expected ") + what);
    return false;
}

bool ReadColour(const JsonValue& value, Colour& out, LoadContext& ctx) {
    if (value.is_string()) {
        auto parsed = Colour::FromHex(value.get<std::string>());
        if (!parsed) {
            ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        out = *parsed;
        return true;
    }
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so [1, 0.5, 0] becomes an opaque colour.
        float f[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < value.size(); ++i)
            if (!ReadElement(value[i], f[i], ctx, "a colour")) return false;
        out = Colour{f[0], f[1], f[2], f[3]};
        return true;
    }
    ctx.Error("expected a colour");
    return false;
}

bool ReadCurve(const JsonValue& value, Curve& out, LoadContext& ctx) {
    // A bare array and an object with "keys" are both accepted; from here on only the array is
    // looked at.
    const JsonValue* keys = &value;
    if (value.is_object()) {
        auto it = value.find("keys");
        if (it == value.end()) {
            ctx.Error("expected a curve with \"keys\"");
            return false;
        }
        keys = &*it;
    }
    if (!keys->is_array()) {
        ctx.Error("expected curve keys as an array");
        return false;
    }
    // Keys are gathered apart from out, so one bad key leaves the existing curve as it was.
    std::vector<Curve::Key> parsed;
    for (auto& k : *keys) {
        Curve::Key key;
        if (k.is_array() && k.size() >= 2 && k.size() <= 4) {
            float f[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < k.size(); ++i)
                if (!ReadElement(k[i], f[i], ctx, "a curve key")) return false;
            key.time = f[0];
            key.value = f[1];
            key.inTangent = f[2];
            // With three numbers the single tangent serves both sides: [0, 1, 2] has 2 going in
            // and out, while [0, 1] has 0 for both.
            key.outTangent = k.size() == 4 ? f[3] : f[2];
        } else if (k.is_object()) {
            float* members[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
            const char* names[] = {"time", "value", "inTangent", "outTangent"};
            for (int i = 0; i < 4; ++i) {
                *members[i] = 0;
                // A missing member stays 0. Unlike the array form, a missing outTangent does not
                // take over inTangent.
                if (auto m = k.find(names[i]); m != k.end())
                    if (!ReadElement(*m, *members[i], ctx, "a curve key")) return false;
            }
        } else {
            ctx.Error("a curve key is [time, value, in, out] or an object");
            return false;
        }
        parsed.push_back(key);
    }
    out = Curve(std::move(parsed));
    return true;
}

bool ReadLayerMask(const JsonValue& value, int& out, LoadContext& ctx) {
    // A plain number is the mask itself, not a layer index: 3 selects layers 0 and 1, whereas the
    // list [3] gives the mask 8.
    if (value.is_number()) return ReadInt(value, out, ctx);
    if (value.is_array()) {
        int mask = 0;
        for (auto& n : value) {
            int64_t layer = -1;
            if (n.is_string()) layer = LayerMask::NameToLayer(n.get<std::string>());
            else layer = Json::AsInt64(n).value_or(-1);
            // An entry that is no integer arrives as -1 and is refused here too. The upper limit
            // keeps the shift below within 32 bits.
            if (layer < 0 || layer > 31) {
                ctx.Error("unknown layer " + Json::Excerpt(n));
                return false;
            }
            // Layers 0 and 3 combine to 1 | 8 = 9; naming a layer twice changes nothing.
            mask |= static_cast<int>(1u << layer);
        }
        out = mask;
        return true;
    }
    ctx.Error("expected a layer mask (a number or a list of layer names)");
    return false;
}

}  // namespace Engine::Detail

namespace Engine::Detail {

// If several names share a number, the first in the member list is written. A number without a
// name is written as it is.
JsonValue WriteEnum(std::type_index type, int value) {
    if (const EnumInfo* info = TypeRegistry::Global().FindEnum(type))
        for (auto& [name, number] : info->members)
            if (number == value) return name;
    return value;
}

JsonValue WriteRecord(std::type_index type, const void* record) {
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    if (info == nullptr) return nullptr;
    JsonValue out = JsonValue::object();
    // Fields whose kind cannot be written have no write function and are left out of the result.
    for (const FieldInfo& f : info->fields)
        if (f.write) out[f.name] = f.write(record);
    return out;
}

JsonValue WriteObjectName(const Object* object) {
    // An object that is no longer alive is written as null, just like a missing one.
    if (object == nullptr || !object->IsAlive()) return nullptr;
    return object->GetName();
}

}  // namespace Engine::Detail

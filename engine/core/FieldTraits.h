/*
 * Picks at compile time, from a field's C++ type, how its value is read from JSON, copied and
 * written back. Read returns nothing and reports problems through LoadContext; simple values then
 * keep what they held before, so defaults survive bad input. Containers apply the element type's
 * traits to each element and move ctx.pointer along so that errors name the exact element.
 * References differ from plain data: Read resolves them against the load context, and Copy passes
 * them through CopyContext::Remap.
 */
#pragma once
// How each kind of authored field is read from JSON and copied when a tree is instantiated.
#include <array>
#include <string>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/FieldTraitsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Ref.h"
#include "engine/math/Colour.h"
#include "engine/math/Curve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace Engine {

class GameObject;
class Component;
struct TypeInfo;

namespace Detail {
// Implemented in FieldTraits.cpp so this header stays light.
bool ReadEnum(std::type_index type, const JsonValue& value, int& out, LoadContext& ctx);
// The type must describe what record points to, as the pointer carries no type of its own.
bool ReadRecord(std::type_index type, void* record, const JsonValue& value, LoadContext& ctx);
bool IsRecord(std::type_index type);
// Resolves a reference for a field of type Ref<T>: checked against `accept` (which casts and tests);
// a refusal names T by its registered name.
Object* ResolveForField(const JsonValue& value, LoadContext& ctx, std::type_index expected,
                        const std::function<Object*(Object*, const std::string& type)>& accept);
// The game object is dereferenced without a test, so callers must rule out null first.
Object* ComponentByTypeName(GameObject* go, const std::string& type);
GameObject* OwnerObject(Object* object);
// Whole numbers within [min, max] and finite numbers within a float's range; anything else is an error.
bool ReadInteger(const JsonValue& value, int64_t min, int64_t max, int64_t& out, LoadContext& ctx);
// asFloat asks for the check against a float's range; without it the double is taken unchanged.
bool ReadNumber(const JsonValue& value, bool asFloat, double& out, LoadContext& ctx);
// On failure out may already hold some of the values, so use them only when this returns true.
bool ReadFloats(const JsonValue& value, float* out, int count, LoadContext& ctx, const char* what);
bool ReadColour(const JsonValue& value, Colour& out, LoadContext& ctx);
bool ReadCurve(const JsonValue& value, Curve& out, LoadContext& ctx);
bool ReadLayerMask(const JsonValue& value, int& out, LoadContext& ctx);
// The authored forms written back (field getters for checks and tools).
JsonValue WriteEnum(std::type_index type, int value);
JsonValue WriteRecord(std::type_index type, const void* record);
JsonValue WriteObjectName(const Object* object);
}  // namespace Detail

// Kinds whose value can be written back as JSON.
template <typename T>
concept FieldWritable = requires(const T& v) {
    { FieldTraits<T>::Write(v) } -> std::convertible_to<JsonValue>;
};

// Fallback for types without a specialisation of their own: enumerations and registered record
// classes. To support another kind of field, add a specialisation with Read and Copy, and with
// Write if it can be expressed as JSON.
template <typename T, typename>
struct FieldTraits {
    static void Read(T& out, const JsonValue& value, LoadContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            int v = 0;
            // The value passes through an int, and the field is assigned only after a successful
            // read.
            if (Detail::ReadEnum(typeid(T), value, v, ctx)) out = static_cast<T>(v);
        } else if constexpr (std::is_class_v<T>) {
            Detail::ReadRecord(typeid(T), &out, value, ctx);
        } else {
            // The condition depends on T, so it stops compilation only when a field of an
            // unsupported kind, such as a raw pointer, is actually read.
            static_assert(sizeof(T) == 0, "no way to read this field kind");
        }
    }
    static void Copy(T& dst, const T& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const T& v) {
        if constexpr (std::is_enum_v<T>) return Detail::WriteEnum(typeid(T), static_cast<int>(v));
        else return Detail::WriteRecord(typeid(T), &v);
    }
};

template <>
struct FieldTraits<bool> {
    static void Read(bool& out, const JsonValue& value, LoadContext& ctx) {
        // Whole numbers count as booleans, with anything but 0 as true. A fraction, even 1.0, and
        // text are errors.
        if (value.is_boolean()) out = value.get<bool>();
        else if (value.is_number_integer()) out = value.get<int64_t>() != 0;
        else ctx.Error("expected a boolean");
    }
    static void Copy(bool& dst, const bool& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const bool& v) { return v; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(T& out, const JsonValue& value, LoadContext& ctx) {
        using Limits = std::numeric_limits<T>;
        // JSON integers are handled as int64_t, so the upper limit of an unsigned 64-bit field is
        // cut to the int64_t maximum. Smaller types keep their own: an unsigned 8-bit field
        // accepts 0 to 255.
        constexpr int64_t max = Limits::max() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                    ? std::numeric_limits<int64_t>::max()
                                    : static_cast<int64_t>(Limits::max());
        int64_t v = 0;
        // The range was checked against T's own limits, so this cast cannot change the value.
        if (Detail::ReadInteger(value, static_cast<int64_t>(Limits::min()), max, v, ctx)) out = static_cast<T>(v);
    }
    static void Copy(T& dst, const T& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const T& v) { return static_cast<int64_t>(v); }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(T& out, const JsonValue& value, LoadContext& ctx) {
        double v = 0;
        // A float is smaller than a double and so gets the range check; a double field does not.
        if (Detail::ReadNumber(value, sizeof(T) < sizeof(double), v, ctx)) out = static_cast<T>(v);
    }
    static void Copy(T& dst, const T& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const T& v) { return static_cast<double>(v); }
};

template <>
struct FieldTraits<std::string> {
    static void Read(std::string& out, const JsonValue& value, LoadContext& ctx) {
        if (value.is_string()) out = value.get<std::string>();
        else if (value.is_null()) out.clear();
        else ctx.Error("expected a string");
    }
    static void Copy(std::string& dst, const std::string& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vector2> {
    static void Read(Vector2& out, const JsonValue& value, LoadContext& ctx) {
        float f[2];
        // Both [1, 2] and {"x": 1, "y": 2} give the same vector. The local array keeps a half-read
        // value out of the field.
        if (Detail::ReadFloats(value, f, 2, ctx, "a 2-vector")) out = Vector2{f[0], f[1]};
    }
    static void Copy(Vector2& dst, const Vector2& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const Vector2& v) { return JsonValue::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vector3> {
    static void Read(Vector3& out, const JsonValue& value, LoadContext& ctx) {
        float f[3];
        if (Detail::ReadFloats(value, f, 3, ctx, "a 3-vector")) out = Vector3{f[0], f[1], f[2]};
    }
    static void Copy(Vector3& dst, const Vector3& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const Vector3& v) { return JsonValue::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Vector4> {
    static void Read(Vector4& out, const JsonValue& value, LoadContext& ctx) {
        float f[4];
        if (Detail::ReadFloats(value, f, 4, ctx, "a 4-vector")) out = Vector4{f[0], f[1], f[2], f[3]};
    }
    static void Copy(Vector4& dst, const Vector4& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const Vector4& v) { return JsonValue::array({v.x, v.y, v.z, v.w}); }
};

// Rotations are authored as Euler angles in degrees, or as {"x","y","z","w"}.
template <>
struct FieldTraits<Quaternion> {
    static void Read(Quaternion& out, const JsonValue& value, LoadContext& ctx) {
        // Only the member "w" marks the quaternion form. An object with just x, y and z is read as
        // Euler angles, and an array of four numbers is refused because the Euler form needs
        // exactly three.
        if (value.is_object() && value.contains("w")) {
            float f[4];
            if (Detail::ReadFloats(value, f, 4, ctx, "a quaternion")) out = Quaternion{f[0], f[1], f[2], f[3]};
            return;
        }
        float f[3];
        if (Detail::ReadFloats(value, f, 3, ctx, "Euler angles")) out = Quaternion::Euler(f[0], f[1], f[2]);
    }
    static void Copy(Quaternion& dst, const Quaternion& src, const CopyContext&) { dst = src; }
    // Writes the Euler form whichever form was read, so a rotation authored with four components
    // comes back as three angles.
    static JsonValue Write(const Quaternion& q) {
        Vector3 e = q.EulerAngles();
        return JsonValue::array({e.x, e.y, e.z});
    }
};

template <>
struct FieldTraits<Colour> {
    static void Read(Colour& out, const JsonValue& value, LoadContext& ctx) { Detail::ReadColour(value, out, ctx); }
    static void Copy(Colour& dst, const Colour& src, const CopyContext&) { dst = src; }
    // ToHex is given true only when alpha is below 1, so opaque and translucent colours are
    // requested differently.
    static JsonValue Write(const Colour& c) { return c.ToHex(c.a < 1); }
};

template <>
struct FieldTraits<Rect> {
    static void Read(Rect& out, const JsonValue& value, LoadContext& ctx) {
        float f[4];
        if (Detail::ReadFloats(value, f, 4, ctx, "a rect")) out = Rect{f[0], f[1], f[2], f[3]};
    }
    static void Copy(Rect& dst, const Rect& src, const CopyContext&) { dst = src; }
    static JsonValue Write(const Rect& r) { return JsonValue::array({r.x, r.y, r.width, r.height}); }
};

// There is no Write, so Curve does not satisfy FieldWritable, and neither do containers of curves.
template <>
struct FieldTraits<Curve> {
    static void Read(Curve& out, const JsonValue& value, LoadContext& ctx) { Detail::ReadCurve(value, out, ctx); }
    static void Copy(Curve& dst, const Curve& src, const CopyContext&) { dst = src; }
};

template <>
struct FieldTraits<LayerMask> {
    // The reader fills the mask's integer directly, so a list of layer names ends up stored as
    // combined bits.
    static void Read(LayerMask& out, const JsonValue& value, LoadContext& ctx) { Detail::ReadLayerMask(value, out.value, ctx); }
    static void Copy(LayerMask& dst, const LayerMask& src, const CopyContext&) { dst = src; }
    // Written as the combined number, which Read accepts again as a mask; the layer names are not
    // restored.
    static JsonValue Write(const LayerMask& m) { return m.value; }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static void Read(std::vector<T>& out, const JsonValue& value, LoadContext& ctx) {
        // Null means an empty list, which differs from a wrong kind of value: that is an error and
        // keeps the old list.
        if (value.is_null()) {
            out.clear();
            return;
        }
        if (!value.is_array()) {
            ctx.Error("expected an array");
            return;
        }
        // One slot per JSON element, so indices stay aligned: if the second of three elements is
        // bad, its slot keeps the default value and the third still lands at index 2.
        std::vector<T> items(value.size());
        std::string base = ctx.pointer;
        for (size_t i = 0; i < value.size(); ++i) {
            // Built from base each time, so indices do not pile up: "/fields/points" becomes
            // "/fields/points/0", then "/fields/points/1".
            ctx.pointer = base + "/" + std::to_string(i);
            FieldTraits<T>::Read(items[i], value[i], ctx);
        }
        ctx.pointer = base;
        // The new list replaces the old one even when some elements were refused; their errors are
        // already in ctx.
        out = std::move(items);
    }
    static void Copy(std::vector<T>& dst, const std::vector<T>& src, const CopyContext& ctx) {
        dst.resize(src.size());
        // Elements go through their own traits instead of a vector assignment, so that references
        // inside the list are remapped as well.
        for (size_t i = 0; i < src.size(); ++i) FieldTraits<T>::Copy(dst[i], src[i], ctx);
    }
    static JsonValue Write(const std::vector<T>& v)
        requires FieldWritable<T>
    {
        JsonValue out = JsonValue::array();
        for (const T& item : v) out.push_back(FieldTraits<T>::Write(item));
        return out;
    }
};

// Named values ({"_SkyTint": "#4A86C8", ...}): an object whose members are read as T.
template <typename T>
struct FieldTraits<std::map<std::string, T>> {
    static void Read(std::map<std::string, T>& out, const JsonValue& value, LoadContext& ctx) {
        if (value.is_null()) {
            out.clear();
            return;
        }
        if (!value.is_object()) {
            ctx.Error("expected an object of named values");
            return;
        }
        std::map<std::string, T> items;
        std::string base = ctx.pointer;
        for (auto it = value.begin(); it != value.end(); ++it) {
            ctx.pointer = base + "/" + it.key();
            // The lookup creates the entry before it is read, so a name with a bad value is still
            // present, holding a default value.
            FieldTraits<T>::Read(items[it.key()], it.value(), ctx);
        }
        ctx.pointer = base;
        out = std::move(items);
    }
    static void Copy(std::map<std::string, T>& dst, const std::map<std::string, T>& src, const CopyContext& ctx) {
        // Cleared first, otherwise names that exist only in the destination would survive the
        // copy.
        dst.clear();
        for (const auto& [name, item] : src) FieldTraits<T>::Copy(dst[name], item, ctx);
    }
    static JsonValue Write(const std::map<std::string, T>& v)
        requires FieldWritable<T>
    {
        JsonValue out = JsonValue::object();
        for (const auto& [name, item] : v) out[name] = FieldTraits<T>::Write(item);
        return out;
    }
};

template <typename T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static void Read(std::array<T, N>& out, const JsonValue& value, LoadContext& ctx) {
        // Unlike a vector, the array has a fixed size, so too many elements are an error. Null is
        // refused as well.
        if (!value.is_array() || value.size() > N) {
            ctx.Error("expected an array of at most " + std::to_string(N));
            return;
        }
        std::string base = ctx.pointer;
        // Reads straight into the field. A shorter list changes only the leading elements: two
        // values for an array of four leave the last two as they were.
        for (size_t i = 0; i < value.size(); ++i) {
            ctx.pointer = base + "/" + std::to_string(i);
            FieldTraits<T>::Read(out[i], value[i], ctx);
        }
        ctx.pointer = base;
    }
    static void Copy(std::array<T, N>& dst, const std::array<T, N>& src, const CopyContext& ctx) {
        // Copies all N elements, as there is no record of how many were authored.
        for (size_t i = 0; i < N; ++i) FieldTraits<T>::Copy(dst[i], src[i], ctx);
    }
    static JsonValue Write(const std::array<T, N>& v)
        requires FieldWritable<T>
    {
        JsonValue out = JsonValue::array();
        for (const T& item : v) out.push_back(FieldTraits<T>::Write(item));
        return out;
    }
};

// References: {"ref": id} within the file, {"ref": id, "type": T} for a component of an object,
// {"asset": path} for an asset or a template's root.
template <typename T>
struct FieldTraits<Ref<T>> {
    // The lambda decides whether a resolved object suits T and may swap it for a related one, such
    // as a component of the named game object. ResolveForField turns a null from it into an error.
    static void Read(Ref<T>& out, const JsonValue& value, LoadContext& ctx) {
        Object* found = Detail::ResolveForField(value, ctx, typeid(T), [](Object* o, const std::string& type) -> Object* {
            if constexpr (std::is_same_v<T, GameObject>) {
                // For a game object field, a reference to a component is taken as its owner, and
                // any type given with the reference is not used to choose.
                return Detail::OwnerObject(o);
            } else {
                if (!type.empty()) {
                    // With a type given, the search starts from the owning game object, so a
                    // reference that resolves to one component can select a sibling. An object
                    // without an owner, such as an asset, is kept and judged by the cast below.
                    if (GameObject* go = Detail::OwnerObject(o)) o = Detail::ComponentByTypeName(go, type);
                    if (o == nullptr) return nullptr;
                }
                // The object itself is preferred; only a game object that is not a T is searched
                // for a matching component.
                if (dynamic_cast<T*>(o) != nullptr) return o;
                if (GameObject* go = dynamic_cast<GameObject*>(o)) return FirstOn(go);
                return nullptr;
            }
        });
        if (found == nullptr) {
            // A failed or null reference clears the field, unlike plain values, which keep their
            // earlier content.
            out.Reset();
            return;
        }
        out.Reset(dynamic_cast<T*>(found));
    }
    // A reference cannot simply be assigned when a tree is instantiated, because its target may
    // have a copy of its own. Remap chooses the object the copy should refer to.
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CopyContext& ctx) {
        T* target = src.Get();
        if (target == nullptr) {
            dst.Reset();
            return;
        }
        Object* asObject;
        // T may be an interface outside the Object hierarchy, and Remap needs an Object, so that
        // case takes a run-time cast.
        if constexpr (std::is_base_of_v<Object, T>) asObject = target;
        else asObject = dynamic_cast<Object*>(target);
        // Cast back to T because Remap works on plain Objects; a null result leaves the copied
        // reference empty.
        dst.Reset(dynamic_cast<T*>(ctx.Remap(asObject)));
    }
    // The target's name, or null when there is none.
    static JsonValue Write(const Ref<T>& ref) {
        T* target = ref.Get();
        if (target == nullptr) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) return Detail::WriteObjectName(target);
        else return Detail::WriteObjectName(dynamic_cast<const Object*>(target));
    }
    // Defined after the struct; it gives the object that stands for T on a game object, or null if
    // it has none.
    static Object* FirstOn(GameObject* go);
};

template <typename T>
Object* FieldTraits<Ref<T>>::FirstOn(GameObject* go) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return go;
    } else {
        T* c = go->GetComponent<T>();
        if (c == nullptr) return nullptr;
        // A component found through an interface type has to be cast across to its Object part,
        // since callers handle plain Object pointers.
        if constexpr (std::is_base_of_v<Object, T>) return c;
        else return dynamic_cast<Object*>(c);
    }
}
}  // namespace Engine

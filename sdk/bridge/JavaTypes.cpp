/*
 * Converts between JSON, the typed arguments and results of Java calls, and their text forms.
 * Arguments travel one way, out to a JNI signature and to JSON that keeps each one's type as a
 * member name; results travel both ways, since a scripted JSON answer is checked against the type
 * the call expects and the value it gives can be written back as plain JSON. The functions share
 * no state, and a mismatch is reported through an error text, not an exception.
 */
#include "sdk/bridge/JavaTypes.h"

#include <limits>

#include "engine/core/Json.h"

namespace Sdk::Bridge {
namespace {

// Joins several lambdas into one callable, so that std::visit picks one by the alternative's type.
// An exact parameter match beats a conversion, which keeps an int32_t out of the bool or float
// lambda.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
// Lets the template arguments be deduced from the lambdas listed in braces, whose types cannot be
// written out.
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// Each listed type returns from the switch, so the last line is reached only by a value outside
// the enumeration.
const char* JavaTypeName(JavaType type) {
    switch (type) {
        case JavaType::Void: return "void";
        case JavaType::Boolean: return "boolean";
        case JavaType::Int: return "int";
        case JavaType::Long: return "long";
        case JavaType::Float: return "float";
        case JavaType::String: return "String";
        case JavaType::IntArray: return "int[]";
    }
    return "void";
}

// Arguments are joined in call order with no separator: an activity and a text with a void result
// give "(Landroid/app/Activity;Ljava/lang/String;)V", and no arguments with an int result give
// "()I".
std::string Signature(const std::vector<JavaArg>& args, JavaType result) {
    std::string s = "(";
    for (const JavaArg& arg : args)
        s += std::visit(Overload{[](bool) { return std::string("Z"); }, [](int32_t) { return std::string("I"); },
                                 [](int64_t) { return std::string("J"); }, [](float) { return std::string("F"); },
                                 [](const std::string&) { return std::string("Ljava/lang/String;"); },
                                 [](const JavaObject& o) {
                                     // Any kind other than "activity" is written as a Context, an
                                     // empty kind included. The signature depends on the kind
                                     // alone, so a null handle still has a type.
                                     return std::string(o.kind == "activity" ? "Landroid/app/Activity;"
                                                                             : "Landroid/content/Context;");
                                 }},
                        arg);
    s += ")";
    switch (result) {
        case JavaType::Void: s += "V"; break;
        case JavaType::Boolean: s += "Z"; break;
        case JavaType::Int: s += "I"; break;
        case JavaType::Long: s += "J"; break;
        case JavaType::Float: s += "F"; break;
        case JavaType::String: s += "Ljava/lang/String;"; break;
        case JavaType::IntArray: s += "[I"; break;
    }
    return s;
}

// The member name carries the type because a bare JSON number could not tell an int from a long.
Engine::JsonValue ToJson(const JavaArg& arg) {
    return std::visit(
        Overload{[](bool v) { return Engine::JsonValue{{"boolean", v}}; },
                 [](int32_t v) { return Engine::JsonValue{{"int", v}}; },
                 [](int64_t v) { return Engine::JsonValue{{"long", v}}; },
                 [](float v) { return Engine::JsonValue{{"float", v}}; },
                 [](const std::string& v) { return Engine::JsonValue{{"string", v}}; },
                 [](const JavaObject& o) {
                     // A null handle is written as null even when its kind is set.
                     return Engine::JsonValue{{"object", o ? Engine::JsonValue(o.kind) : Engine::JsonValue(nullptr)}};
                 }},
        arg);
}

// No type name is kept here, so an int 3 and a long 3 both become 3, and both void and a null
// reference become null.
Engine::JsonValue ToJson(const JavaValue& value) {
    return std::visit(Overload{[](std::monostate) { return Engine::JsonValue(nullptr); },
                               [](bool v) { return Engine::JsonValue(v); },
                               [](int32_t v) { return Engine::JsonValue(v); },
                               [](int64_t v) { return Engine::JsonValue(v); },
                               [](float v) { return Engine::JsonValue(v); },
                               [](const std::string& v) { return Engine::JsonValue(v); },
                               [](const std::vector<int32_t>& v) { return Engine::JsonValue(v); }},
                      value);
}

// `error` is written only on failure. A returned JavaValue that is empty is a success (void or a
// null reference), so callers must test the optional itself.
std::optional<JavaValue> FromJson(const Engine::JsonValue& json, JavaType type, std::string& error) {
    // The text has no subject, so that the caller can put the answer's name in front: "must be a
    // number or null".
    auto wrong = [&](const char* expected) -> std::optional<JavaValue> {
        error = std::string("must be ") + expected + " or null";
        return std::nullopt;
    };
    // Range is checked on the 64-bit value before narrowing: 2147483647 fits, 2147483648 does not.
    // A number with a fraction part, such as 3.0, is not an integer to the JSON library and is
    // refused.
    auto fitsInt = [](const Engine::JsonValue& j) {
        if (!j.is_number_integer()) return false;
        int64_t v = j.get<int64_t>();
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    };
    switch (type) {
        // A void call ignores whatever the script holds.
        case JavaType::Void: return JavaValue{};
        case JavaType::Boolean:
            if (json.is_null()) return JavaValue{false};
            if (!json.is_boolean()) return wrong("true or false");
            return JavaValue{json.get<bool>()};
        case JavaType::Int:
            if (json.is_null()) return JavaValue{int32_t{0}};
            if (!fitsInt(json)) return wrong("a 32-bit whole number");
            return JavaValue{json.get<int32_t>()};
        case JavaType::Long:
            if (json.is_null()) return JavaValue{int64_t{0}};
            if (!json.is_number_integer()) return wrong("a whole number");
            return JavaValue{json.get<int64_t>()};
        case JavaType::Float:
            if (json.is_null()) return JavaValue{0.0f};
            if (!json.is_number()) return wrong("a number");
            return JavaValue{json.get<float>()};
        case JavaType::String:
            if (json.is_null()) return JavaValue{};
            if (!json.is_string()) return wrong("a text");
            return JavaValue{json.get<std::string>()};
        case JavaType::IntArray: {
            if (json.is_null()) return JavaValue{};
            if (!json.is_array()) return wrong("a list of 32-bit whole numbers");
            // One bad item refuses the whole list; an empty list is a valid, non-null array.
            std::vector<int32_t> items;
            for (const auto& item : json) {
                if (!fitsInt(item)) return wrong("a list of 32-bit whole numbers");
                items.push_back(item.get<int32_t>());
            }
            return JavaValue{std::move(items)};
        }
    }
    return JavaValue{};
}

}  // namespace Sdk::Bridge

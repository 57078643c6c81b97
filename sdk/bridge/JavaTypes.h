#pragma once
// Values that cross the bridge to the device's Java side: object and class handles, typed arguments (int,
// long, boolean and float kept apart, as Java signatures keep them) and typed results.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/JsonValue.h"

namespace Sdk::Bridge {

// A Java object reference; 0 is null.
struct JavaObject {
    int64_t id = 0;
    std::string kind;  // "activity", "context"
    explicit operator bool() const { return id != 0; }
};

// A class handle; an empty name is a class that was not found.
struct JavaClass {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

enum class JavaType { Void, Boolean, Int, Long, Float, String, IntArray };

using JavaArg = std::variant<bool, int32_t, int64_t, float, std::string, JavaObject>;

// A result: nothing (void, or a null reference) or a value of the call's type.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, std::vector<int32_t>>;

// Thrown by calls whose Java side threw, with its message.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const char* JavaTypeName(JavaType type);
// The JNI form of a method's signature, from its arguments and result: "(Landroid/content/Context;I)Z".
std::string Signature(const std::vector<JavaArg>& args, JavaType result);
// {"int": 3}, {"long": 3}, {"boolean": true}, {"float": 0.5}, {"string": "x"}, {"object": "context"}.
Engine::JsonValue ToJson(const JavaArg& arg);
Engine::JsonValue ToJson(const JavaValue& value);
// A scripted answer as a value of `type`: a JSON null is a null reference (the type's zero for primitives);
// the wrong kind of value gives nothing and an error naming what was expected.
std::optional<JavaValue> FromJson(const Engine::JsonValue& json, JavaType type, std::string& error);

}  // namespace Sdk::Bridge

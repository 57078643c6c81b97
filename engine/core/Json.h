#pragma once
// JSON helpers that never throw: parsing with an error text, lenient typed getters, compact dumps.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/JsonValue.h"

namespace Engine {

struct JsonParseResult {
    std::optional<JsonValue> value;
    std::string error;  // empty on success
    bool Ok() const { return value.has_value(); }
};

class Json {
public:
    // Deeper documents are refused before parsing: copying, dumping and walking values recurse.
    static constexpr int MaxDepth = 128;

    static JsonParseResult Parse(std::string_view text);

    // Compact; floats stored through FromFloat print as their shortest float form ("0.1").
    // Invalid UTF-8 in strings is replaced, not thrown on.
    static std::string Dump(const JsonValue& value);
    static std::string DumpPretty(const JsonValue& value, int indent = 2);
    // The start of a compact dump, cut with "..." so an error text never carries a whole document.
    static std::string Excerpt(const JsonValue& value, size_t maxLength = 40);

    // nlohmann keeps every number as a double, so 0.1f would print as 0.10000000149011612;
    // this yields the double that prints as the float's shortest decimal and reads back as the same float.
    static JsonValue FromFloat(float value);

    // Member of an object, or null when the value is no object or lacks the member.
    static const JsonValue* Find(const JsonValue& object, std::string_view key);

    // A number that fits: integers (whole floats too) within int64, floats that stay finite as a float.
    static std::optional<int64_t> AsInt64(const JsonValue& value);
    static std::optional<float> AsFloat(const JsonValue& value);

    // Lenient getters: the default when the member is missing or of another kind.
    // Integers accept whole-valued floats; floats accept any number.
    static bool GetBool(const JsonValue& object, std::string_view key, bool def = false);
    static int GetInt(const JsonValue& object, std::string_view key, int def = 0);
    static int64_t GetInt64(const JsonValue& object, std::string_view key, int64_t def = 0);
    static float GetFloat(const JsonValue& object, std::string_view key, float def = 0.0f);
    static double GetDouble(const JsonValue& object, std::string_view key, double def = 0.0);
    static std::string GetString(const JsonValue& object, std::string_view key, const std::string& def = "");
};

}  // namespace Engine

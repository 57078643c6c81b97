/*
 * Parses and writes JSON, and reads typed members with a default for those that are missing or of
 * the wrong type. Parse turns the library's exceptions into an error text. The getters look
 * members up through Find, directly or, for GetInt, by way of GetInt64.
 */
#include "engine/io/Json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Engine {

JsonParseResult Json::Parse(std::string_view text) {
    JsonParseResult result;
    try {
        result.value = JsonValue::parse(text.begin(), text.end());
    } catch (const JsonValue::exception& e) {
        result.value.reset();
        result.error = e.what();
    }
    return result;
}

std::string Json::Dump(const JsonValue& value) {
    // An indent of -1 keeps the text on one line, and replace swaps invalid UTF-8 for U+FFFD where
    // the default handler would throw.
    return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::string Json::DumpPretty(const JsonValue& value, int indent) {
    return value.dump(indent, ' ', false, JsonValue::error_handler_t::replace);
}

JsonValue Json::FromFloat(float value) {
    if (!std::isfinite(value)) return JsonValue(static_cast<double>(value));  // dumps as null
    char buffer[32];
    // Writes the shortest decimal that reads back as the same float: 0.1f gives "0.1", so a dump
    // shows 0.1 and not 0.10000000149011612. to_chars adds no terminator, which strtod needs.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return JsonValue(static_cast<double>(value));
    *end = '\0';
    double shortest = std::strtod(buffer, nullptr);
    // Guards the rare double rounding where the decimal would read back as a neighbouring float.
    if (static_cast<float>(shortest) != value) shortest = value;
    return JsonValue(shortest);
}

const JsonValue* Json::Find(const JsonValue& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    // The pointer leads into the object, so it is valid only while that member stays in place.
    return it == object.end() ? nullptr : &*it;
}

bool Json::GetBool(const JsonValue& object, std::string_view key, bool def) {
    const JsonValue* v = Find(object, key);
    return v && v->is_boolean() ? v->get<bool>() : def;
}

int64_t Json::GetInt64(const JsonValue& object, std::string_view key, int64_t def) {
    const JsonValue* v = Find(object, key);
    if (!v) return def;
    if (v->is_number_integer()) return v->get<int64_t>();
    if (v->is_number_unsigned()) {
        uint64_t u = v->get<uint64_t>();
        return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? def : static_cast<int64_t>(u);
    }
    if (v->is_number_float()) {
        double d = v->get<double>();
        // 3.0 is accepted as 3, while 3.5 gives the default. The bound lies just below 2^63, so
        // the cast cannot overflow.
        if (std::trunc(d) == d && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
    }
    return def;
}

int Json::GetInt(const JsonValue& object, std::string_view key, int def) {
    // The 64-bit minimum marks a missing or unusable value. It lies outside the range of int, so
    // no valid result is lost.
    int64_t sentinelCheck = GetInt64(object, key, std::numeric_limits<int64_t>::min());
    if (sentinelCheck == std::numeric_limits<int64_t>::min()) return def;
    // A value out of range gives the default and is not clamped: 3000000000 exceeds 2147483647.
    if (sentinelCheck < std::numeric_limits<int>::min() || sentinelCheck > std::numeric_limits<int>::max()) return def;
    return static_cast<int>(sentinelCheck);
}

double Json::GetDouble(const JsonValue& object, std::string_view key, double def) {
    const JsonValue* v = Find(object, key);
    return v && v->is_number() ? v->get<double>() : def;
}

float Json::GetFloat(const JsonValue& object, std::string_view key, float def) {
    const JsonValue* v = Find(object, key);
    // Integers count as numbers too, so 2 reads as 2.0f.
    return v && v->is_number() ? static_cast<float>(v->get<double>()) : def;
}

std::string Json::GetString(const JsonValue& object, std::string_view key, const std::string& def) {
    const JsonValue* v = Find(object, key);
    // Numbers and booleans are not converted to text; they give the default.
    return v && v->is_string() ? v->get<std::string>() : def;
}

}  // namespace Engine

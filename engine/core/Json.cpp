/*
 * Wraps the JSON library with bounded parsing, dumping that tolerates bad UTF-8, short excerpts
 * and typed reads with defaults. Parse checks nesting on the raw text before any value is built
 * and reports failure in its result. The typed getters look the key up with Find and then test the
 * stored type, so a missing key, a null and a wrong type all give the default. Integers and floats
 * also pass range checks in AsInt64 and AsFloat.
 */
#include "engine/core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Engine {

namespace {
// Deepest nesting of arrays and objects, counting brackets outside strings; stops once past `limit`.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is consumed here, so an escaped quote does not end
            // the string and brackets after it stay uncounted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if (c == ']' || c == '}') {
            // Stray closers can take the depth below zero; the parser rejects such text anyway.
            --depth;
        }
    }
    return deepest;
}
}  // namespace

JsonParseResult Json::Parse(std::string_view text) {
    JsonParseResult result;
    // Nesting of exactly MaxDepth passes. The limit also bounds recursion over parsed values, as
    // in AppendBounded.
    if (NestingDepth(text, MaxDepth) > MaxDepth) {
        result.error = "arrays and objects nest deeper than " + std::to_string(MaxDepth) + " levels";
        return result;
    }
    try {
        result.value = JsonValue::parse(text.begin(), text.end());
    } catch (const JsonValue::exception& e) {
        // A failed parse carries an error and no value.
        result.value.reset();
        result.error = e.what();
    }
    return result;
}

std::string Json::Dump(const JsonValue& value) {
    // An indent of -1 gives a single line. The replace handler writes U+FFFD for invalid UTF-8,
    // where the default would throw.
    return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::string Json::DumpPretty(const JsonValue& value, int indent) {
    return value.dump(indent, ' ', false, JsonValue::error_handler_t::replace);
}

namespace {
// A compact dump that stops once `out` is past `limit`, so neither a long nor a deeply nested value is walked whole.
void AppendBounded(const JsonValue& value, std::string& out, size_t limit) {
    if (out.size() > limit) return;
    if (value.is_array() || value.is_object()) {
        out += value.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end() && out.size() <= limit; ++it) {
            if (!first) out += ',';
            first = false;
            // Keys are cut before dumping so that a huge one is not escaped in full. A character
            // split by the cut becomes U+FFFD.
            if (value.is_object()) out += Json::Dump(JsonValue(it.key().substr(0, limit))) + ':';
            AppendBounded(*it, out, limit);
        }
        out += value.is_array() ? ']' : '}';
    } else if (value.is_string()) {
        // One byte beyond the limit is kept so a cut string still overshoots it and Excerpt knows
        // to shorten. With limit 10, a 50-letter string adds 11 letters and two quotes, 13 bytes.
        out += Json::Dump(JsonValue(value.get_ref<const std::string&>().substr(0, limit + 1)));
    } else {
        out += Json::Dump(value);
    }
}
}  // namespace

std::string Json::Excerpt(const JsonValue& value, size_t maxLength) {
    std::string text;
    AppendBounded(value, text, maxLength);
    if (text.size() <= maxLength) return text;
    // The text is longer than maxLength here, so text[cut] exists. With maxLength 5 and a two-byte
    // character at bytes 4 and 5, the cut moves back to 4. The dots come on top of maxLength.
    size_t cut = maxLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // keep UTF-8 whole
    return text.substr(0, cut) + "...";
}

// Gives the double whose text is the float's shortest form: 0.1f is stored as 0.1, where a plain
// widening would dump as 0.10000000149011612.
JsonValue Json::FromFloat(float value) {
    if (!std::isfinite(value)) return JsonValue(static_cast<double>(value));  // dumps as null
    char buffer[32];
    // to_chars adds no terminator, which strtod needs; a float's shortest form leaves ample room
    // for it in 32 bytes.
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
    // Points into the object, so it lasts only while that entry does.
    return it == object.end() ? nullptr : &*it;
}

bool Json::GetBool(const JsonValue& object, std::string_view key, bool def) {
    const JsonValue* v = Find(object, key);
    // No coercion: 1 or "true" gives the default.
    return v && v->is_boolean() ? v->get<bool>() : def;
}

std::optional<int64_t> Json::AsInt64(const JsonValue& v) {
    // Must come first, since is_number_integer is also true for unsigned values, and one above the
    // int64 maximum would wrap to a negative.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        // 3.0 is accepted as 3, while 3.5 gives nothing.
        double d = v.get<double>();
        // 2^63 is exact as a double; anything from there on does not fit.
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    }
    return std::nullopt;
}

std::optional<float> Json::AsFloat(const JsonValue& v) {
    if (!v.is_number()) return std::nullopt;
    // IEEE conversion rounds (FLT_MAX's shortest text reads back a little above it) and overflows to infinity.
    float f = static_cast<float>(v.get<double>());
    // 1e39 becomes infinity as a float and is refused, so GetFloat returns its default.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

int64_t Json::GetInt64(const JsonValue& object, std::string_view key, int64_t def) {
    const JsonValue* v = Find(object, key);
    return v ? AsInt64(*v).value_or(def) : def;
}

int Json::GetInt(const JsonValue& object, std::string_view key, int def) {
    // The int64 minimum marks a missing or non-integer value. A stored value equal to it also
    // gives the default, as it would not fit an int anyway.
    int64_t sentinelCheck = GetInt64(object, key, std::numeric_limits<int64_t>::min());
    if (sentinelCheck == std::numeric_limits<int64_t>::min()) return def;
    // Out-of-range values are not truncated: with a 32-bit int, 3000000000 gives the default.
    if (sentinelCheck < std::numeric_limits<int>::min() || sentinelCheck > std::numeric_limits<int>::max()) return def;
    return static_cast<int>(sentinelCheck);
}

double Json::GetDouble(const JsonValue& object, std::string_view key, double def) {
    const JsonValue* v = Find(object, key);
    // Integers are accepted too and converted, so 2 reads as 2.0.
    return v && v->is_number() ? v->get<double>() : def;
}

float Json::GetFloat(const JsonValue& object, std::string_view key, float def) {
    const JsonValue* v = Find(object, key);
    return v ? AsFloat(*v).value_or(def) : def;
}

std::string Json::GetString(const JsonValue& object, std::string_view key, const std::string& def) {
    const JsonValue* v = Find(object, key);
    return v && v->is_string() ? v->get<std::string>() : def;
}

}  // namespace Engine

/*
 * Holds the streaming writer to the exact text that Json::Dump gives for the same data, so Dump is
 * the reference and no expected strings are spelled out. Write walks a tree and turns each node
 * into writer calls, and Written returns the finished text. One test covers chosen edge cases, the
 * other sweeps random float bit patterns built by FromBits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/core/Json.h"
#include "engine/core/JsonWriter.h"

using Engine::Json;
using Engine::JsonValue;
using Engine::JsonWriter;

namespace {

// Feeds a tree to the writer; floats in the tree are Json::FromFloat values, so they convert back exactly.
void Write(JsonWriter& w, const JsonValue& v) {
    // The writer calls mirror the nesting, with a Key before each member's value. A null node
    // matches no branch and writes nothing, so the trees fed here must not hold one.
    if (v.is_object()) {
        w.BeginObject();
        for (auto it = v.begin(); it != v.end(); ++it) {
            w.Key(it.key());
            Write(w, it.value());
        }
        w.EndObject();
    } else if (v.is_array()) {
        w.BeginArray();
        for (const auto& item : v) Write(w, item);
        w.EndArray();
    } else if (v.is_boolean()) {
        w.Bool(v.get<bool>());
    } else if (v.is_number_integer()) {
        // This branch also takes unsigned numbers, which is how the parser stores 1 or 2, so a
        // value must fit int64_t.
        w.Int(v.get<int64_t>());
    } else if (v.is_number_float()) {
        w.Float(static_cast<float>(v.get<double>()));
    } else if (v.is_string()) {
        w.String(v.get<std::string>());
    }
}

std::string Written(const JsonValue& v) {
    JsonWriter w;
    Write(w, v);
    return w.Take();
}

float FromBits(uint32_t bits) {
    float f;
    // Copies the bit pattern, where a cast would convert the number: 0x3F800000 becomes 1.0f, not
    // about 1.07e9.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(JsonWriter, PrintsWhatTheDumpPrints) {
    const float inf = std::numeric_limits<float>::infinity();
    // The string with an embedded zero is built with its length, 8 bytes, since a plain C string
    // would end at "nul".
    const struct {
        const char* name;
        JsonValue value;
    } cases[] = {
        {"empty object", JsonValue::object()},
        {"empty array", JsonValue::array()},
        {"nesting", JsonValue::parse(R"({"a":[1,[2,{}],{"b":[]}],"c":{"d":{"e":true}},"f":false})")},
        {"integers", JsonValue::array({0, -1, 7, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()})},
        {"floats", JsonValue::array({Json::FromFloat(0.0f), Json::FromFloat(-0.0f), Json::FromFloat(0.1f),
                                     Json::FromFloat(1.5f), Json::FromFloat(100.0f), Json::FromFloat(-273.15f),
                                     Json::FromFloat(1e-7f), Json::FromFloat(1e20f), Json::FromFloat(123456789.0f),
                                     Json::FromFloat(std::numeric_limits<float>::max()),
                                     Json::FromFloat(std::numeric_limits<float>::min()),
                                     Json::FromFloat(std::numeric_limits<float>::denorm_min())})},
        {"non-finite floats", JsonValue::array({Json::FromFloat(inf), Json::FromFloat(-inf),
                                                Json::FromFloat(std::numeric_limits<float>::quiet_NaN())})},
        {"plain and escaped strings", JsonValue::array({"", "Cessna 172", "say \"hi\"", "back\\slash", "a/b"})},
        {"control characters", JsonValue::array({"line\nbreak", "tab\there", std::string("nul\0byte", 8), "\x01\x1f\x7f"})},
        {"UTF-8 and broken UTF-8", JsonValue::array({"Caf\xc3\xa9", "\xe2\x9c\x88 plane", "bad \xff byte", "cut \xc3"})},
        {"keys needing escapes", JsonValue::parse(R"({"q\"k":1,"n\nk":2})")},
    };
    for (const auto& c : cases) EXPECT_EQ(Written(c.value), Json::Dump(c.value)) << c.name;
}

TEST(JsonWriter, FloatsMatchTheDumpAcrossTheRange) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(1103);
    for (int i = 0; i < 20000; ++i) {
        // Raw bits reach subnormals, infinities and NaNs as well as ordinary values. About one
        // pattern in 256 is not finite, some 78 of the 20000.
        float f = FromBits(static_cast<uint32_t>(random()));
        JsonWriter w;
        w.Float(f);
        ASSERT_EQ(w.Text(), Json::Dump(Json::FromFloat(f))) << std::hexfloat << f;
    }
}

}  // namespace

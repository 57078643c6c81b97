/*
 * Pins down the contract of the Json helpers: parsing puts failures into its result, getters fall
 * back to the given default when a member is missing or does not fit, and dumping gives compact
 * text that reads back to the same floats. No runtime is needed, so these are plain tests without
 * the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"

using namespace Engine;

namespace {

TEST(Json, ParseReportsErrorsWithoutThrowing) {
    const char* bad[] = {"", "{", "{\"a\":}", "[1,2", "{\"a\":1}}", "nul", "{'a':1}", "\"\\u12\""};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        JsonParseResult result;
        EXPECT_NO_THROW(result = Json::Parse(text));
        EXPECT_FALSE(result.Ok());
        EXPECT_FALSE(result.error.empty());
    }
    JsonParseResult good = Json::Parse(R"({"b":1,"a":[true,null,"x"]})");
    ASSERT_TRUE(good.Ok()) << good.error;
    EXPECT_TRUE(good.error.empty());
    // Member order is kept as written.
    EXPECT_EQ(Json::Dump(*good.value), R"({"b":1,"a":[true,null,"x"]})");
}

TEST(Json, LenientGetters) {
    JsonValue j = JsonValue::parse(R"({"i": 7, "neg": -3, "whole": 4.0, "frac": 4.5, "huge": 1e12, "u": 18446744073709551615,
                                      "f": 0.25, "s": "text", "b": true, "n": null})");
    // A number passes as an integer if it is whole and in range: 4.0 gives 4, while 4.5 is not cut
    // to 4 and 1e12 is too big for an int but fits an int64. The value of "u" is 2^64 - 1, beyond
    // int64, so it gives the default too.
    EXPECT_EQ(Json::GetInt(j, "i", -1), 7);
    EXPECT_EQ(Json::GetInt(j, "neg", -1), -3);
    EXPECT_EQ(Json::GetInt(j, "whole", -1), 4);
    EXPECT_EQ(Json::GetInt(j, "frac", -1), -1);
    EXPECT_EQ(Json::GetInt(j, "huge", -1), -1);
    EXPECT_EQ(Json::GetInt64(j, "huge", -1), 1000000000000);
    EXPECT_EQ(Json::GetInt64(j, "u", -1), -1);
    EXPECT_EQ(Json::GetInt(j, "s", -1), -1);
    EXPECT_EQ(Json::GetInt(j, "missing", -1), -1);
    EXPECT_EQ(Json::GetFloat(j, "f", -1), 0.25f);
    EXPECT_EQ(Json::GetFloat(j, "i", -1), 7.0f);
    EXPECT_EQ(Json::GetFloat(j, "s", -1), -1.0f);
    EXPECT_EQ(Json::GetDouble(j, "frac", -1), 4.5);
    EXPECT_EQ(Json::GetString(j, "s", "d"), "text");
    EXPECT_EQ(Json::GetString(j, "i", "d"), "d");
    EXPECT_EQ(Json::GetString(j, "n", "d"), "d");
    EXPECT_TRUE(Json::GetBool(j, "b", false));
    EXPECT_FALSE(Json::GetBool(j, "i", false));
    // Not an object: every getter gives its default.
    JsonValue array = JsonValue::array({1, 2});
    EXPECT_EQ(Json::GetInt(array, "i", 9), 9);
    EXPECT_EQ(Json::Find(array, "i"), nullptr);
}

TEST(Json, FloatsDumpInShortestFormAndReadBack) {
    const float values[] = {0.1f, 0.3f, 1.0f / 3.0f, 3.0f, 100.0f, 1e-7f, 3.4028235e38f, -2.75f, 16777217.0f, 0.0f};
    for (float f : values) {
        SCOPED_TRACE(f);
        JsonValue j = {{"v", Json::FromFloat(f)}};
        std::string text = Json::Dump(j);
        // The wrapper is 6 characters, so the number may take 15, enough for a sign, nine digits,
        // a point and an exponent like e-38. Printed as a double, 0.1f would be
        // 0.10000000149011612 and break the limit.
        EXPECT_LE(text.size(), std::string("{\"v\":}").size() + 15) << text;
        JsonParseResult back = Json::Parse(text);
        ASSERT_TRUE(back.Ok());
        EXPECT_EQ(Json::GetFloat(*back.value, "v"), f);
    }
    EXPECT_EQ(Json::Dump({{"a", Json::FromFloat(0.1f)}, {"b", Json::FromFloat(2.5f)}}), R"({"a":0.1,"b":2.5})");
}

TEST(Json, DumpReplacesInvalidUtf8InsteadOfThrowing) {
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    JsonValue j = {{"bad", std::string("a\xFF" "b")}};
    std::string text;
    EXPECT_NO_THROW(text = Json::Dump(j));
    // EF BF BD is U+FFFD, the replacement character, in UTF-8.
    EXPECT_EQ(text, "{\"bad\":\"a\xEF\xBF\xBD" "b\"}");
}

}  // namespace

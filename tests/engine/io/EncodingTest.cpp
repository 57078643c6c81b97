/*
 * Checks the Base64, MD5 and GUID helpers against known results. The Base64 and MD5 tests run
 * tables of input and expected text, while GUIDs are random and can only be checked for form and
 * for repeats. Base64 decoding is strict: it refuses input that a lenient decoder would accept,
 * and the error text says why.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/io/Base64.h"
#include "engine/io/Guid.h"
#include "engine/io/Md5.h"

namespace {

// The roles of the fields vary by test: in the strict decoding test, bytes holds the Base64 input
// and text a piece of the expected error.
struct Pair {
    std::string bytes;
    std::string text;
};

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    // Lengths 1, 2 and 3 cover two, one and no padding characters. The last case passes its length
    // explicitly because the string starts with a zero byte; its bits split into 0, 15, 63 and 62,
    // which reach both special characters, slash and plus.
    const std::vector<Pair> cases = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                     {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                     {"foobar", "Zm9vYmFy"},
                                     {std::string("\0\xff\xfe", 3), "AP/+"}};
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Engine::Base64::Encode(c.bytes), c.text);
        std::string error;
        auto decoded = Engine::Base64::Decode(c.text, error);
        ASSERT_TRUE(decoded.has_value()) << error;
        EXPECT_EQ(*decoded, c.bytes);
    }
}

TEST(Base64Test, StrictDecodingNamesWhatIsWrong) {
    // Positions count from zero. In "Zh==" the h stands for 100001, but only its top two bits
    // belong to the byte, so the leftover 0001 must be refused; otherwise several texts would
    // decode to the same bytes. "Zm 9" has a valid length, so it is the space that fails.
    const std::vector<Pair> cases = {{"Zm9", "multiple of 4"},      {"Zm9v!A==", "not base64"},
                                     {"Zg==Zm9v", "padding at position 2"}, {"Z===", "padding at position 1"},
                                     {"Zh==", "not zero"},          {"Zm9=", "not zero"},
                                     {"Zm 9", "not base64"}};
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string error;
        EXPECT_FALSE(Engine::Base64::Decode(c.bytes, error).has_value());
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
    }
}

TEST(Md5Test, DigestsOfTheReferenceSuite) {
    const std::vector<Pair> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // 55, 56 and 64 bytes: either side of where the length no longer fits in the last block.
        {std::string(55, 'x'), "04364420e25c512fd958a70738aa8f72"},
        {std::string(56, 'x'), "668a72d5ba17f08e62dabcafad6db14b"},
        {std::string(64, 'x'), "c1bb4f81d892b2d57947682aeb252456"},
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        Engine::Md5::Digest d = Engine::Md5::Hash(c.bytes);
        EXPECT_EQ(Engine::Md5::ToHexLower(d), c.text);
        std::string upper = c.text;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(Engine::Md5::ToHexUpper(d), upper);
    }
}

TEST(GuidTest, VersionFourInTheStandardLowerCaseForm) {
    // The fixed 4 is the version digit, and 8, 9, a or b are the hex digits whose top two bits are
    // 10, the standard variant.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        std::string id = Engine::Guid::NewV4();
        EXPECT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    // A set drops duplicates, so its size equals the number of rounds only if no two ids match.
    EXPECT_EQ(seen.size(), 64u) << "ids repeat";
}

}  // namespace

/*
 * Tests image decoding and PNG encoding against files made in memory, so no image fixtures are
 * needed. Gradient supplies pixels for round trips, HandPng assembles PNGs whose header and rows
 * can disagree, and stb_image_write produces the JPEGs. The decoder reports through a result
 * holding an optional image and an error text, and the tests check both sides of it. Size limits
 * are tested apart from pixel content, since an oversized header has to be refused whatever data
 * follows.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/io/Images.h"
#include "engine/io/Zlib.h"

namespace {

using Engine::Images;
using Engine::RgbaImage;

// Gives the four channels different patterns, so swapped channels, rows or columns change the
// bytes. Alpha varies as well, which shows up any loss of transparency.
RgbaImage Gradient(int w, int h) {
    // The size_t cast comes before the multiplication, so the byte count is not computed in int.
    RgbaImage image{w, h, std::string(size_t(w) * h * 4, '\0')};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char* p = image.pixels.data() + (size_t(y) * w + x) * 4;
            // Values past 255 keep their low byte: at x = 36 red is 324, stored as 68.
            p[0] = char(x * 9), p[1] = char(y * 5), p[2] = char(x ^ y), p[3] = char(255 - x);
        }
    return image;
}

// Writes the highest byte first, the order PNG uses for its integers: 0x01020304 becomes 01 02 03
// 04.
void Append32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(char(v >> s));
}

// A PNG built chunk by chunk, so headers can claim what the pixels do not hold.
std::string HandPng(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace, const std::string& scanlines) {
    std::string out = "\x89PNG\r\n\x1a\n";
    auto chunk = [&](const std::string& name, const std::string& data) {
        // The length counts the data alone, while the checksum below covers the name and the data.
        // Mixing up the two makes a decoder reject the chunk.
        Append32(out, uint32_t(data.size()));
        std::string body = name + data;
        out += body;
        Append32(out, Engine::Zlib::Crc32(body));
    };
    std::string ihdr;
    Append32(ihdr, w);
    Append32(ihdr, h);
    // The two zeros are PNG's compression and filter methods, which have no other standard value.
    ihdr += std::string{char(depth), char(type), 0, 0, char(interlace)};
    chunk("IHDR", ihdr);
    chunk("IDAT", Engine::Zlib::Compress(scanlines));
    chunk("IEND", "");
    return out;
}

TEST(Images, PngRoundTripKeepsEveryPixel) {
    // Width and height differ, so a mix-up of the two cannot pass.
    RgbaImage image = Gradient(37, 19);
    std::string png = Images::EncodePng(image);
    ASSERT_TRUE(Images::IsPng(png));
    auto decoded = Images::DecodePng(png);
    ASSERT_TRUE(decoded.image) << decoded.error;
    EXPECT_EQ(decoded.image->width, 37);
    EXPECT_EQ(decoded.image->height, 19);
    EXPECT_EQ(decoded.image->pixels, image.pixels);
}

TEST(Images, ColourTypesExpandToRgba) {
    struct Case {
        const char* name;
        uint8_t depth, type;
        std::string row;  // one 2-pixel row after its filter byte
        std::string rgba;
    };
    // Each string is given its length because the rows start with a NUL filter byte, which would
    // otherwise end the literal at once. Grey is copied to three channels, missing alpha becomes
    // 0xFF, and 16-bit samples keep their high byte, so 0x1234 reads as 0x12.
    const Case cases[] = {
        {"grey", 8, 0, std::string("\0\x10\x80", 3), std::string("\x10\x10\x10\xFF\x80\x80\x80\xFF", 8)},
        {"grey alpha", 8, 4, std::string("\0\x10\x20\x30\x40", 5), std::string("\x10\x10\x10\x20\x30\x30\x30\x40", 8)},
        {"rgb", 8, 2, std::string("\0\1\2\3\4\5\6", 7), std::string("\1\2\3\xFF\4\5\6\xFF", 8)},
        {"16-bit rgba", 16, 6, std::string("\0\x12\x34\x56\x78\x9A\xBC\xDE\xF0\x01\x02\x03\x04\x05\x06\x07\x08", 17),
         std::string("\x12\x56\x9A\xDE\x01\x03\x05\x07", 8)},
    };
    for (const Case& c : cases) {
        auto decoded = Images::DecodePng(HandPng(2, 1, c.depth, c.type, 0, c.row));
        ASSERT_TRUE(decoded.image) << c.name << ": " << decoded.error;
        EXPECT_EQ(decoded.image->pixels, c.rgba) << c.name;
    }
}

TEST(Images, SizesPastTheCapsAreRefusedBeforeDecoding) {
    struct Case {
        uint32_t w, h;
        bool ok;
    };
    // 2048 is the longest side allowed, and 2048 by 2048 still passes, so the pairs sit on either
    // side of the limit.
    const Case cases[] = {{2048, 1, true}, {2049, 1, false}, {1, 2049, false}, {2048, 2048, true}, {2048, 2049, false}};
    for (const Case& c : cases) {
        // Only the header claims the size; a refusal must come before the missing rows matter.
        auto decoded = Images::DecodePng(HandPng(c.w, c.h, 8, 0, 0, std::string(c.w + 1, '\0')));
        // libpng's own limits refuse the header ("Invalid IHDR data"); the pixel cap says "larger".
        bool refused = decoded.error.find("IHDR") != std::string::npos || decoded.error.find("larger") != std::string::npos;
        // Compares the kind of failure, not success. The 2048 by 2048 file has one row of data, so
        // it may fail to decode, but its error must not be a size refusal.
        EXPECT_EQ(refused, !c.ok) << c.w << "x" << c.h << ": " << decoded.error;
        if (!c.ok) {
            EXPECT_FALSE(decoded.image);
        }
    }
    EXPECT_FALSE(Images::WithinCaps(2048, 2049));
    EXPECT_FALSE(Images::WithinCaps(0, 5));
}

TEST(Images, BrokenFilesFailWithAMessage) {
    std::string png = Images::EncodePng(Gradient(8, 8));
    // Covers empty input, plain text, a PNG cut in half and a bare 8-byte PNG signature.
    for (const std::string& bytes : {std::string(), std::string("not an image"), png.substr(0, png.size() / 2),
                                     png.substr(0, 8)}) {
        auto decoded = Images::Decode(bytes);
        EXPECT_FALSE(decoded.image);
        EXPECT_FALSE(decoded.error.empty());
    }
}

// Write callback for stb, which hands over the output in pieces; context is the string that
// collects them, so the pieces are appended and never replace each other.
void AppendTo(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}

TEST(Images, JpegDecodesAndIsCheckedForSizeFirst) {
    RgbaImage image = Gradient(16, 8);
    std::string jpeg;
    ASSERT_TRUE(stbi_write_jpg_to_func(AppendTo, &jpeg, 16, 8, 4, image.pixels.data(), 95));
    auto decoded = Images::Decode(jpeg);
    ASSERT_TRUE(decoded.image) << decoded.error;
    EXPECT_EQ(decoded.image->width, 16);
    EXPECT_EQ(decoded.image->height, 8);
    // JPEG is lossy, so pixels are not compared. The size still shows four bytes per pixel: 16 * 8
    // * 4 = 512.
    EXPECT_EQ(decoded.image->pixels.size(), 16u * 8 * 4);

    std::string wide;
    // One row of 2049 RGB pixels, a single pixel wider than the limit.
    std::string row(2049 * 3, '\x40');
    ASSERT_TRUE(stbi_write_jpg_to_func(AppendTo, &wide, 2049, 1, 3, row.data(), 50));
    EXPECT_NE(Images::Decode(wide).error.find("larger"), std::string::npos);
}

}  // namespace

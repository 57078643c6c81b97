/*
 * Checks that animated PNGs are rebuilt into one still image per frame. Generated files go through
 * ProcessPNGChunks, then a Composer that applies the frames in order to one canvas, then
 * BuildFramePng, and the pixels are compared with those apngdis extracts from the same bytes.
 * Other tests damage one valid file in many ways and expect a refusal, or compare checksums and
 * the written stream with the engine's zlib. Only the apngdis comparison needs outside programs,
 * and it is skipped without them.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>
#include <map>

#include "engine/io/Files.h"
#include "engine/io/Images.h"
#include "engine/io/Zlib.h"
#include "game/crosspromo/IASApngRebuild.h"
#include "tests/game/crosspromo/ApngFixtures.h"
#include "tests/support/PromoServer.h"
#include "tests/support/TempFolder.h"

namespace {

using ApngFixtures::Frame;
using ApngFixtures::Image;

// command -v is a shell builtin, hence the sh. The name is pasted into the command line, so it
// must be a plain program name.
bool HaveTool(const std::string& name) { return TestSupport::RunProgram({"sh", "-c", "command -v " + name}) == 0; }

// The braces build a string of exactly four bytes, zeros included. Callers that need RGB cut off
// the alpha with substr.
std::string Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return std::string{char(r), char(g), char(b), char(a)}; }

// The fixtures: sub-regions, each dispose and blend op, palette with tRNS, grey with a key, RGBA with
// Paeth rows, a small zlib window.
std::map<std::string, Image> Fixtures() {
    using ApngFixtures::Samples;
    std::map<std::string, Image> all;
    {
        // Twelve rows take each of the five filter types at least twice.
        Image img{16, 12, 6, "", "", {}, 15};
        img.frames.push_back({16, 12, 0, 0, 1, 10, 0, 0, Samples(16, 12, [](uint32_t x, uint32_t y) {
                                  return Rgba(uint8_t(x * 16), uint8_t(y * 20), uint8_t(x * y), 255);
                              })});
        img.frames.push_back({16, 12, 0, 0, 3, 30, 0, 0, Samples(16, 12, [](uint32_t x, uint32_t y) {
                                  return Rgba(uint8_t(255 - x * 9), uint8_t(x + y), 7, uint8_t(200 + x));
                              })});
        // A delay of 0/0 stands for no time at all, since a zero denominator counts as 100. Alpha
        // runs from 0 to 15 * 17 = 255, and blend 0 must copy it unchanged.
        img.frames.push_back({16, 12, 0, 0, 0, 0, 0, 0, Samples(16, 12, [](uint32_t x, uint32_t y) {
                                  return Rgba(uint8_t(x ^ y), uint8_t(x * 3 + y * 7), uint8_t(y * 11), uint8_t(x * 17));
                              })});
        all["rgba_full_frames_paeth_rows"] = img;
    }
    {
        Image img{20, 16, 6, "", "", {}, 15};
        img.frames.push_back({20, 16, 0, 0, 1, 10, 0, 0, Samples(20, 16, [](uint32_t x, uint32_t y) {
                                  return Rgba(uint8_t(x * 12), 40, uint8_t(y * 15), 255);
                              })});
        // Over, with clear, opaque and partial pixels; restored to the canvas before it.
        img.frames.push_back({8, 6, 3, 2, 1, 10, 2, 1, Samples(8, 6, [](uint32_t x, uint32_t y) {
                                  return Rgba(250, uint8_t(x * 30), uint8_t(y * 40), uint8_t((x + y) % 3 == 0 ? 0 : (x + y) % 3 == 1 ? 128 : 255));
                              })});
        // Source, cleared afterwards.
        img.frames.push_back({5, 5, 10, 8, 2, 10, 1, 0, Samples(5, 5, [](uint32_t x, uint32_t y) {
                                  return Rgba(uint8_t(x * 50), uint8_t(y * 50), 99, uint8_t(60 + x * 30));
                              })});
        // Over on the cleared region, kept.
        img.frames.push_back({9, 7, 9, 7, 4, 10, 0, 1, Samples(9, 7, [](uint32_t x, uint32_t y) {
                                  // The region covers x 9 to 17 and y 7 to 13, reaching past the
                                  // cleared x 10 to 14, y 8 to 12 on every side. Drawing over thus
                                  // meets both clear and opaque pixels.
                                  return Rgba(10, 200, uint8_t(x * y * 4), uint8_t(x * 28));
                              })});
        // Alpha steps through 0, 64, 128 and 192 over the opaque first frame. The second frame
        // also covered this corner at x 3, so a wrong restore would show here.
        img.frames.push_back({4, 4, 0, 0, 1, 10, 0, 1, Samples(4, 4, [](uint32_t x, uint32_t y) {
                                  return Rgba(1, 2, 3, uint8_t(64 * ((x + y) % 4)));
                              })});
        all["rgba_regions_every_dispose_and_blend"] = img;
    }
    {
        Image img{12, 10, 3, "", "", {}, 15};
        // Palette entries are three bytes each, so the alpha is dropped.
        for (int i = 0; i < 6; ++i) img.palette += Rgba(uint8_t(i * 40), uint8_t(255 - i * 40), uint8_t(i * 13), 0).substr(0, 3);
        img.trns = std::string{char(255), char(0), char(128), char(40)};  // indices 4 and 5 opaque
        img.frames.push_back({12, 10, 0, 0, 1, 10, 0, 0, Samples(12, 10, [](uint32_t x, uint32_t y) {
                                  return std::string(1, char((x + y) % 6));
                              })});
        img.frames.push_back({6, 5, 4, 3, 1, 10, 0, 1, Samples(6, 5, [](uint32_t x, uint32_t y) {
                                  return std::string(1, char((x * 2 + y) % 6));
                              })});
        all["palette_with_trns"] = img;
    }
    {
        // The key is a 16-bit number even for 8-bit samples, hence the leading zero. The first
        // frame has no 77: its columns go from 60 to 67 straight to 80 to 87, so it is fully
        // opaque.
        Image img{10, 8, 0, "", std::string{0, char(77)}, {}, 15};
        img.frames.push_back({10, 8, 0, 0, 1, 10, 0, 0, Samples(10, 8, [](uint32_t x, uint32_t y) {
                                  return std::string(1, char(x * 20 + y));
                              })});
        // Odd columns hold the key and let the first frame through; even columns cover it with
        // 200.
        img.frames.push_back({5, 4, 2, 2, 1, 10, 0, 1, Samples(5, 4, [](uint32_t x, uint32_t) {
                                  return std::string(1, char(x % 2 ? 77 : 200));
                              })});
        all["grey_with_key"] = img;
    }
    {
        // The key is three 16-bit numbers: 10, 20, 30. A full frame filters to 40 * (1 + 64 * 3) =
        // 7720 bytes, many times the 512-byte window.
        Image img{64, 40, 2, "", std::string{0, 10, 0, 20, 0, 30}, {}, 9};
        img.frames.push_back({64, 40, 0, 0, 1, 10, 0, 0, Samples(64, 40, [](uint32_t x, uint32_t y) {
                                  return Rgba(uint8_t(x * 3), uint8_t(y * 6), uint8_t(x ^ y), 0).substr(0, 3);
                              })});
        img.frames.push_back({30, 20, 17, 9, 1, 10, 1, 1, Samples(30, 20, [](uint32_t x, uint32_t y) {
                                  return (x + y) % 2 ? std::string{10, 20, 30} : Rgba(uint8_t(x * 8), 1, uint8_t(y * 12), 0).substr(0, 3);
                              })});
        // The left half is all key colour, so it shows the canvas beneath, including columns 17 to
        // 31 of the region the previous frame cleared.
        img.frames.push_back({64, 40, 0, 0, 1, 10, 0, 1, Samples(64, 40, [](uint32_t x, uint32_t y) {
                                  return x < 32 ? std::string{10, 20, 30} : Rgba(uint8_t(y), uint8_t(x), 5, 0).substr(0, 3);
                              })});
        all["rgb_key_small_window"] = img;
    }
    return all;
}

// The pixels as decoded from the extracted PNG, and the delay as the raw text apngdis wrote.
struct ReferenceFrame {
    std::string rgba;
    std::string delay;
};

// The independent decoder's frames: apngdis writes apngframeN.png and apngframeN.txt beside the file.
std::vector<ReferenceFrame> Reference(const std::filesystem::path& folder, const std::string& bytes, size_t count) {
    auto source = folder / "source.png";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before apngdis reads it.
    std::ofstream(source, std::ios::binary) << bytes;
    std::vector<ReferenceFrame> frames;
    // A failed run gives an empty list, which the caller's size check turns into a test failure.
    if (TestSupport::RunProgram({"apngdis", source.string()}) != 0) return frames;
    // File numbers are padded to the width of the count: among 12 frames the third is 03, among 5
    // it is 3.
    int digits = count < 10 ? 1 : count < 100 ? 2 : 3;
    for (size_t n = 1; n <= count; ++n) {
        std::string number = std::to_string(n);
        number.insert(0, size_t(std::max(0, digits - int(number.size()))), '0');
        auto png = Engine::Files::ReadAll(folder / ("apngframe" + number + ".png"));
        auto txt = Engine::Files::ReadAll(folder / ("apngframe" + number + ".txt"));
        auto decoded = Engine::Images::DecodePng(png.bytes);
        // One unreadable frame discards the whole list, so a partial reference is never compared.
        if (!decoded.image) return {};
        frames.push_back({decoded.image->pixels, txt.bytes});
    }
    return frames;
}

TEST(ApngRebuild, FramesMatchAnIndependentDecoder) {
    if (!HaveTool("apngdis") || !HaveTool("pngcheck")) GTEST_SKIP() << "apngdis and pngcheck are installed by scripts/setup";
    for (const auto& [name, image] : Fixtures()) {
        SCOPED_TRACE(name);
        TestSupport::TempFolder folder;
        std::string bytes = ApngFixtures::Build(image);
        auto reference = Reference(folder.Path(), bytes, image.frames.size());
        // The sizes are asserted before the loop, which indexes the reference, the times and the
        // frames with one counter.
        ASSERT_EQ(reference.size(), image.frames.size());

        auto times = IASApngRebuild::GetBasicPNGInfo(bytes);
        auto chunks = IASApngRebuild::ProcessPNGChunks(bytes);
        ASSERT_TRUE(chunks.Ok()) << chunks.error;
        ASSERT_EQ(chunks.frameData.size(), image.frames.size());
        ASSERT_EQ(times.size(), image.frames.size());
        // One composer serves all frames of a file, because each frame is drawn on the canvas its
        // predecessors and their dispose ops left. Skipping or reordering frames would change the
        // later ones.
        IASApngRebuild::Composer composer(chunks.imageMetaData);
        for (size_t i = 0; i < chunks.frameData.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i + 1));
            ASSERT_TRUE(composer.ApplyFilteringAndBlending(chunks.frameData[i]));
            std::string png = IASApngRebuild::BuildFramePng(image.width, image.height, composer.Canvas());
            auto file = folder / ("frame_" + std::to_string(i + 1) + ".png");
            std::ofstream(file, std::ios::binary) << png;
            // pngcheck gives a second opinion on the file's structure, apart from the engine's
            // decoder used next.
            EXPECT_EQ(TestSupport::RunProgram({"pngcheck", "-q", file.string()}), 0);
            auto decoded = Engine::Images::DecodePng(png);
            ASSERT_TRUE(decoded.image) << decoded.error;
            EXPECT_EQ(decoded.image->pixels, reference[i].rgba);
            const Frame& f = image.frames[i];
            // The same rule the code under test has to follow: 3/30 gives 0.1 s, 0/0 becomes
            // 0/100.
            float expected = float(f.delayNum) / float(f.delayDen == 0 ? 100 : f.delayDen);
            EXPECT_FLOAT_EQ(times[i], expected);
            EXPECT_FLOAT_EQ(chunks.frameData[i].frameTime, expected);
            // Only the numerator is compared with the text; the slash keeps 3 from matching 30.
            EXPECT_NE(reference[i].delay.find("delay=" + std::to_string(f.delayNum) + "/"), std::string::npos)
                << reference[i].delay;
        }
    }
}

TEST(ApngRebuild, FrameTimesTreatDelaysAsUnsigned) {
    struct Case {
        uint16_t num, den;
        float seconds;
    };
    // The last two numerators have the top bit set: read as signed 16-bit, 40000 would be -25536
    // and 65535 would be -1. 1/0 is taken as 1/100.
    const Case cases[] = {{0, 0, 0.0f}, {1, 0, 0.01f}, {3, 30, 0.1f}, {40000, 1000, 40.0f}, {65535, 1, 65535.0f}};
    for (const Case& c : cases) {
        Image img{2, 2, 6, "", "", {}, 15};
        img.frames.push_back({2, 2, 0, 0, c.num, c.den, 0, 0, std::string(16, '\x7F')});
        auto times = IASApngRebuild::GetBasicPNGInfo(ApngFixtures::Build(img));
        ASSERT_EQ(times.size(), 1u);
        EXPECT_FLOAT_EQ(times[0], c.seconds) << c.num << "/" << c.den;
    }
}

// The smallest useful valid file: a full first frame, stored in IDAT, and a partial second one,
// stored in fdAT. The broken variants start from it.
Image TwoFrames() {
    Image img{8, 8, 6, "", "", {}, 15};
    img.frames.push_back({8, 8, 0, 0, 1, 10, 0, 0, std::string(8 * 8 * 4, '\x40')});
    img.frames.push_back({4, 4, 2, 2, 1, 10, 0, 1, std::string(4 * 4 * 4, '\x80')});
    return img;
}

// Replaces the data of the first chunk of that type (its CRC is not checked).
std::string WithChunk(std::string bytes, const std::string& type, const std::string& data) {
    // The length field sits four bytes before the type. The type must occur in the file.
    size_t at = bytes.find(type) - 4;
    uint32_t old = (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                   (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]);
    std::string chunk;
    ApngFixtures::Chunk(chunk, type, data);
    // Besides its data a chunk has 12 bytes: length, type and CRC, four each. An fcTL of 26 data
    // bytes is thus replaced as 38.
    return bytes.replace(at, old + 12, chunk);
}

// Each variant must be refused as a whole, whether the damage is in the header, the first frame or
// the second.
TEST(ApngRebuild, BrokenBoundsGiveNoFrames) {
    const std::string good = ApngFixtures::Build(TwoFrames());
    auto fctl = [](Frame f) { return ApngFixtures::Fctl(0, f); };
    Frame base{8, 8, 0, 0, 1, 10, 0, 0, {}};
    Image tooMany{2, 2, 6, "", "", {}, 15};
    // Each of the 257 frames is valid by itself, so their number alone has to get the file
    // refused.
    for (int i = 0; i < 257; ++i) tooMany.frames.push_back({2, 2, 0, 0, 1, 10, 0, 0, std::string(16, char(i))});
    Image sixteen = TwoFrames();
    std::string ihdr16;
    ApngFixtures::Put32(ihdr16, 8);
    ApngFixtures::Put32(ihdr16, 8);
    // Taken while ihdr16 holds just the two sizes, before its own five bytes are appended. Depth
    // stays 8 here and the interlace byte is 1.
    std::string interlaced = ihdr16 + std::string{8, 6, 0, 0, 1};
    ihdr16 += std::string{16, 6, 0, 0, 0};
    std::string hugeLength = good;
    size_t fdat = hugeLength.find("fdAT") - 4;
    // The largest 32-bit length: adding the 12 bytes of chunk overhead in 32 bits would wrap round
    // to 11.
    hugeLength.replace(fdat, 4, "\xFF\xFF\xFF\xFF");
    Frame offCanvas = base;
    // The frame is as wide as the canvas, so an offset of 1 puts its right edge at 9 of 8.
    offCanvas.x = 1;
    Frame zeroWide = base;
    zeroWide.width = 0;
    // The first frame needs 8 * (1 + 8 * 4) = 264 bytes; these two streams inflate to 20 and to
    // 100000.
    std::string shortStream = ApngFixtures::Deflate(std::string(20, '\0'), 15);
    std::string hugeStream = ApngFixtures::Deflate(std::string(100000, '\0'), 15);

    struct Case {
        const char* name;
        std::string bytes;
    };
    // In the preset dictionary row, 0x78BB is 31 * 997 and so passes the zlib header check, while
    // bit 0x20 of its second byte announces a dictionary.
    const Case cases[] = {
        {"not a PNG", "GIF89a" + good.substr(6)},
        {"chunk length 0xFFFFFFFF", hugeLength},
        {"fcTL under 26 bytes", WithChunk(good, "fcTL", fctl(base).substr(0, 25))},
        {"first frame off the canvas", WithChunk(good, "fcTL", fctl(offCanvas))},
        {"frame without width", WithChunk(good, "fcTL", fctl(zeroWide))},
        {"short inflate", WithChunk(good, "IDAT", shortStream)},
        {"huge inflate", WithChunk(good, "IDAT", hugeStream)},
        {"16-bit", WithChunk(good, "IHDR", ihdr16)},
        {"interlaced", WithChunk(good, "IHDR", interlaced)},
        {"too many frames", ApngFixtures::Build(tooMany)},
        {"image data before fcTL", WithChunk(good, "fcTL", "")},
        {"preset dictionary", WithChunk(good, "IDAT", std::string{char(0x78), char(0xBB)} + shortStream.substr(2))},
        {"fdAT under 4 bytes", WithChunk(good, "fdAT", "abc")},
    };
    for (const Case& c : cases) {
        auto chunks = IASApngRebuild::ProcessPNGChunks(c.bytes);
        EXPECT_FALSE(chunks.Ok()) << c.name;
        // When the fault lies in the second frame, as in the fdAT rows, the first must not be
        // handed out either.
        EXPECT_TRUE(chunks.frameData.empty()) << c.name;
    }
    EXPECT_TRUE(IASApngRebuild::GetBasicPNGInfo(ApngFixtures::Build(tooMany)).empty());
    // The untouched file is accepted, so the refusals above come from the alterations.
    EXPECT_TRUE(IASApngRebuild::ProcessPNGChunks(good).Ok());
}

TEST(ApngRebuild, ChecksumsAgreeWithZlib) {
    // 70000 bytes would overflow 32-bit Adler sums that are never reduced. The explicit length 8
    // keeps the zero bytes, where a plain literal would end at the first.
    for (const std::string& bytes : {std::string(), std::string("IEND"), std::string(70000, '\xAB'), std::string("IHDR\0\0\0\x10", 8)}) {
        EXPECT_EQ(IASApngRebuild::CalculateCRC(bytes), Engine::Zlib::Crc32(bytes));
        std::string adler = IASApngRebuild::CalculatezlibChecksum(bytes);
        uint32_t value = (uint32_t(uint8_t(adler[0])) << 24) | (uint32_t(uint8_t(adler[1])) << 16) |
                         (uint32_t(uint8_t(adler[2])) << 8) | uint8_t(adler[3]);
        EXPECT_EQ(value, Engine::Zlib::Adler32(bytes));
    }
    // The chunk CRC runs over type and data together and comes back as four bytes, highest first.
    std::string crc = IASApngRebuild::CalculateChunkCRC("tEXt", "abc");
    EXPECT_EQ(crc, [] {
        std::string out;
        ApngFixtures::Put32(out, Engine::Zlib::Crc32("tEXtabc"));
        return out;
    }());
}

TEST(ApngRebuild, FrameFilesAreEightBitRgbaInAFreshStream) {
    std::string png = IASApngRebuild::BuildFramePng(3, 2, std::string(24, '\x11'));
    // IHDR: depth 8, colour type 6; the IDAT stream starts with the default header and inflates whole.
    EXPECT_EQ(png[24], char(8));
    EXPECT_EQ(png[25], char(6));
    size_t idat = png.find("IDAT");
    EXPECT_EQ(uint8_t(png[idat + 4]), 0x78);
    EXPECT_EQ(uint8_t(png[idat + 5]), 0x9C);
    uint32_t length = (uint32_t(uint8_t(png[idat - 4])) << 24) | (uint32_t(uint8_t(png[idat - 3])) << 16) |
                      (uint32_t(uint8_t(png[idat - 2])) << 8) | uint8_t(png[idat - 1]);
    auto inflated = Engine::Zlib::Inflate(png.substr(idat + 4, length), 1000);
    ASSERT_TRUE(inflated);
    // Two rows of one filter byte 0 and 3 * 4 pixel bytes: 2 * 13 = 26. The length is given
    // because the literal starts with a zero.
    EXPECT_EQ(*inflated, std::string("\0\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\0\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11\x11", 26));
}

}  // namespace

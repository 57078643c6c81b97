/*
 * Turns an Image description into the bytes of an animated PNG. Build writes the signature and
 * header chunks, then a control chunk and the image data of each frame; the samples pass through
 * Filter and Deflate, and Chunk adds length and CRC. Nothing is validated, so the samples must
 * match the stated sizes.
 */
#pragma once
// Animated PNGs written from scratch for the tests: every row filtered in turn with None, Sub, Up, Average
// and Paeth, compressed by zlib at a chosen window size, chunks laid out by hand.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace ApngFixtures {

// Tests fill this by position, as in {4, 4, 2, 2, 1, 10, 0, 1, samples}, so the order of the
// fields matters.
struct Frame {
    uint32_t width = 0, height = 0, x = 0, y = 0;
    // The delay is a fraction of a second: 1 / 10 is 0.1 s.
    uint16_t delayNum = 1, delayDen = 10;
    // Dispose 0 keeps the canvas, 1 clears the region, 2 restores what was there before; blend 0
    // replaces pixels, 1 draws over them.
    uint8_t dispose = 0, blend = 0;
    std::string samples;  // width * height * bytes per pixel, in the file's colour type
};

struct Image {
    uint32_t width = 0, height = 0;
    uint8_t colorType = 6;
    std::string palette;  // PLTE data
    std::string trns;     // tRNS data
    std::vector<Frame> frames;
    // Base-two logarithm of the zlib window: 15 is 32768 bytes, 9 is 512.
    int windowBits = 15;
};

// Holds for 8 bits per sample only; grey (0) and palette (3) fall through to one byte.
inline int Bpp(uint8_t type) { return type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1; }

// Most significant byte first, as PNG stores its numbers.
inline void Put32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(char(v >> s));
}
inline void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// Takes the neighbour nearest to a + b - c, ties going to a, then b. For 10, 20, 15 the estimate
// is 15, so c wins.
inline uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters row r with type r % 5.
inline std::string Filter(const std::string& samples, uint32_t width, uint32_t height, int bpp) {
    std::string out;
    size_t stride = size_t(width) * bpp;
    for (uint32_t r = 0; r < height; ++r) {
        int type = int(r % 5);
        out.push_back(char(type));
        for (size_t i = 0; i < stride; ++i) {
            // Neighbours come from the unfiltered samples, read as unsigned bytes, because a
            // decoder predicts from restored pixels.
            auto at = [&](uint32_t row, size_t col) { return int(uint8_t(samples[row * stride + col])); };
            int x = at(r, i);
            // Neighbours left of the row or above the first one count as zero.
            int a = i >= size_t(bpp) ? at(r, i - bpp) : 0;
            int b = r > 0 ? at(r - 1, i) : 0;
            int c = r > 0 && i >= size_t(bpp) ? at(r - 1, i - bpp) : 0;
            int predicted = type == 0 ? 0 : type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : Paeth(a, b, c);
            // The difference wraps at 256: 5 - 10 is stored as 251, and adding 10 gives 5 again.
            out.push_back(char(uint8_t(x - predicted)));
        }
    }
    return out;
}

inline std::string Deflate(const std::string& bytes, int windowBits) {
    z_stream s{};
    deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized for the worst case, so a single deflate call can finish the stream.
    std::string out(deflateBound(&s, uLong(bytes.size())) + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = uInt(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline void Chunk(std::string& out, const std::string& type, const std::string& data) {
    Put32(out, uint32_t(data.size()));
    // The CRC covers the type and the data but not the length.
    std::string body = type + data;
    out += body;
    Put32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

inline std::string Fctl(uint32_t sequence, const Frame& f) {
    std::string d;
    Put32(d, sequence);
    Put32(d, f.width);
    Put32(d, f.height);
    Put32(d, f.x);
    Put32(d, f.y);
    Put16(d, f.delayNum);
    Put16(d, f.delayDen);
    d.push_back(char(f.dispose));
    d.push_back(char(f.blend));
    return d;
}

inline std::string Build(const Image& image) {
    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    Put32(ihdr, image.width);
    Put32(ihdr, image.height);
    ihdr += std::string{char(8), char(image.colorType), 0, 0, 0};
    Chunk(out, "IHDR", ihdr);
    std::string actl;
    Put32(actl, uint32_t(image.frames.size()));
    Put32(actl, 0);
    Chunk(out, "acTL", actl);
    if (!image.palette.empty()) Chunk(out, "PLTE", image.palette);
    if (!image.trns.empty()) Chunk(out, "tRNS", image.trns);
    uint32_t sequence = 0;
    for (size_t i = 0; i < image.frames.size(); ++i) {
        const Frame& f = image.frames[i];
        // fcTL and fdAT share one counter and IDAT takes no number, so two frames give fcTL 0,
        // fcTL 1, fdAT 2.
        Chunk(out, "fcTL", Fctl(sequence++, f));
        std::string stream = Deflate(Filter(f.samples, f.width, f.height, Bpp(image.colorType)), image.windowBits);
        if (i == 0) {
            // Split over two chunks, as encoders do for big images.
            size_t half = stream.size() / 2;
            Chunk(out, "IDAT", stream.substr(0, half));
            Chunk(out, "IDAT", stream.substr(half));
        } else {
            std::string fdat;
            Put32(fdat, sequence++);
            Chunk(out, "fdAT", fdat + stream);
        }
    }
    Chunk(out, "IEND", "");
    return out;
}

// Samples of a w x h region where each pixel comes from fn(x, y) as bpp bytes.
template <typename Fn>
std::string Samples(uint32_t w, uint32_t h, Fn fn) {
    std::string s;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) s += fn(x, y);
    return s;
}

}  // namespace ApngFixtures

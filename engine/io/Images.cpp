/*
 * Decodes PNG through libpng and JPEG through stb_image into tightly packed RGBA, and encodes RGBA
 * back to PNG. The signature picks the decoder, and both decoders check the size from the header
 * before they allocate pixels. libpng reads and writes memory through the callbacks below. Its
 * errors leave by longjmp to the setjmp in the running method, which frees the structs and returns
 * a failure.
 */
#include "engine/io/Images.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Engine {

namespace {

constexpr unsigned char PngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
// No single ancillary chunk of a promotion image needs more.
constexpr png_alloc_size_t ChunkMallocMax = 8 * 1024 * 1024;

// Serves libpng as both the read source and the place for its error message. bytes is a view, so
// the caller's buffer has to live until decoding ends.
struct ReadState {
    std::string_view bytes;
    size_t offset = 0;
    std::string error;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // offset never exceeds the size, so the subtraction cannot wrap. png_error does not return, so
    // a short read never reaches the copy.
    if (state->bytes.size() - state->offset < length) png_error(png, "image data ends early");
    std::memcpy(out, state->bytes.data() + state->offset, length);
    state->offset += length;
}

void OnPngError(png_structp png, png_const_charp message) {
    // The pointer is null while encoding, so only decoding keeps the message. The handler has to
    // jump, because libpng does not expect it to return.
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    if (state) state->error = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Memory needs no flush, but with a null callback libpng would use its default and treat the
// pointer as a FILE.
void NoFlush(png_structp) {}

ImageDecodeResult Fail(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

bool Images::WithinCaps(int64_t width, int64_t height) {
    // The side limits are tested first, which keeps the product small. 2048 by 2048 is 4194304,
    // exactly MaxPixels, and still passes.
    return width >= 1 && height >= 1 && width <= MaxSide && height <= MaxSide && width * height <= MaxPixels;
}

bool Images::IsPng(std::string_view bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), PngSignature, 8) == 0;
}

bool Images::IsJpeg(std::string_view bytes) {
    // The casts are needed where char is signed, since 0xFF would then compare as -1.
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

ImageDecodeResult Images::Decode(std::string_view bytes) {
    if (IsPng(bytes)) return DecodePng(bytes);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes);
    return Fail("not a PNG or JPEG image");
}

ImageDecodeResult Images::DecodePng(std::string_view bytes) {
    if (!IsPng(bytes)) return Fail("not a PNG image");
    ReadState state{bytes, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnPngError, OnPngWarning);
    if (!png) return Fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Fail("out of memory");
    }
    // Everything below that can fail longjmps here; only plain data lives across it.
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0, height = 0;
    // Gives 0 when first reached and nonzero when OnPngError jumps back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(state.error.empty() ? "PNG decoding failed" : state.error);
    }
    // Has to come before png_read_info, which applies the limits while it reads the header.
    png_set_user_limits(png, MaxSide, MaxSide);
    png_set_chunk_malloc_max(png, ChunkMallocMax);
    png_set_read_fn(png, &state, ReadBytes);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    if (!WithinCaps(width, height)) png_error(png, "image is larger than allowed");
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);
    // From here each transform brings one kind of input closer to 8-bit RGBA. A 1-bit gray value
    // of 1 becomes 255, then 255 255 255, and the filler adds an opaque 255.
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // A tRNS chunk already supplies alpha, so only images with neither get the filler.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the transforms to info, so the row size checked next is that of the output.
    png_read_update_info(png, info);
    // The buffer is laid out for width * 4 bytes a row, and longer rows would be written past its
    // end.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");
    pixels.resize(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    // These pointers lead into pixels, which must not be resized after this.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads the chunks after the pixels too, so a file cut off there is refused.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    RgbaImage image{static_cast<int>(width), static_cast<int>(height),
                    std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size())};
    return {std::move(image), {}};
}

ImageDecodeResult Images::DecodeJpeg(std::string_view bytes) {
    if (!IsJpeg(bytes)) return Fail("not a JPEG image");
    // stb_image takes the length as an int.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail("image file too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads only the header, so an oversized image is refused before its pixels are decoded.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) return Fail(stbi_failure_reason());
    if (!WithinCaps(width, height)) return Fail("image is larger than allowed");
    // The 4 asks for RGBA whatever the file holds, while channels receives the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) return Fail(stbi_failure_reason());
    RgbaImage image{width, height, std::string(reinterpret_cast<const char*>(pixels), static_cast<size_t>(width) * height * 4)};
    stbi_image_free(pixels);
    return {std::move(image), {}};
}

std::string Images::EncodePng(const RgbaImage& image) {
    // The rows below point straight into pixels, so a short buffer would be read past its end. A 2
    // by 2 image needs 16 bytes.
    if (!WithinCaps(image.width, image.height) ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
        return {};
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    std::vector<png_bytep> rows(image.height);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The const_cast is there because libpng's row type is not const; writing does not change the
    // pixels.
    for (int y = 0; y < image.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(const_cast<char*>(image.pixels.data())) + static_cast<size_t>(y) * image.width * 4;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace Engine

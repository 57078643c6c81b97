// Checks pixels of a PNG screenshot against expected colours: the screenshot tests' probe.
//   aero-pngprobe FILE X,Y=#RRGGBB[~TOLERANCE]...   (X, Y in pixels from the bottom-left corner)
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The whole image is read into RGBA bytes, and each X,Y=#RRGGBB argument is then tested against
// it. A mismatch or a point outside the image is counted and the remaining points are still
// tested, giving status 1; an unreadable file or argument stops the run with 2.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top row first
};

bool Read(const char* path, Image& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        error = image.message;
        return false;
    }
    // Set between the two libpng calls: the header is known by now, and the buffer size below
    // depends on this format. libpng converts the file's pixels to it while reading.
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: aero-pngprobe FILE X,Y=#RRGGBB[~TOLERANCE]...\n", stderr);
        return 2;
    }
    Image image;
    std::string error;
    if (!Read(argv[1], image, error)) {
        std::fprintf(stderr, "aero-pngprobe: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        int x = 0, y = 0, tolerance = 8;
        unsigned colour = 0;
        int read = std::sscanf(argv[i], "%d,%d=#%6x~%d", &x, &y, &colour, &tolerance);
        // Three values are enough, since the tolerance is optional and keeps its default of 8 when
        // left out.
        if (read < 3) {
            std::fprintf(stderr, "aero-pngprobe: cannot read '%s' (X,Y=#RRGGBB[~TOLERANCE])\n", argv[i]);
            return 2;
        }
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
            std::fprintf(stderr, "aero-pngprobe: %d,%d is outside the %dx%d image\n", x, y, image.width, image.height);
            ++failures;
            continue;
        }
        // Points count from the bottom but rows are stored from the top: in an image 100 pixels
        // high, y = 0 reads row 99.
        const unsigned char* p = &image.rgba[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
        int want[3] = {static_cast<int>(colour >> 16), static_cast<int>((colour >> 8) & 255), static_cast<int>(colour & 255)};
        bool ok = true;
        // Each channel must be within the tolerance by itself, and alpha is not compared. With 8,
        // a red of 250 matches 255 and 240 does not.
        for (int c = 0; c < 3; ++c) ok = ok && std::abs(p[c] - want[c]) <= tolerance;
        std::printf("%s %d,%d got #%02X%02X%02X want #%06X ~%d\n", ok ? "ok      " : "MISMATCH", x, y, p[0], p[1], p[2], colour, tolerance);
        if (!ok) ++failures;
    }
    return failures == 0 ? 0 : 1;
}

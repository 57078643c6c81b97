/*
 * Checks that the buffer covers the given dimensions before stb_image_write reads it, and reports
 * either failure as false with a message in error, which success leaves untouched.
 */
#include "engine/backend/PngWriter.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine {

bool PngWriter::Write(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height, std::string& error) {
    // A 2x2 image needs 16 bytes; extra bytes are ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no pixels to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace Engine

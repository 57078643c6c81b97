#pragma once
// Writes RGBA pixels (top row first) as a PNG file.
#include <string>
#include <vector>

namespace Engine {

class PngWriter {
public:
    static bool Write(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height, std::string& error);
};

}  // namespace Engine

#pragma once
// Random (version 4) GUIDs from the operating system's randomness.
#include <string>

namespace Engine {

class Guid {
public:
    // 32 lower-case hexadecimal digits in groups of 8-4-4-4-12 joined by hyphens.
    static std::string NewV4();
};

}  // namespace Engine

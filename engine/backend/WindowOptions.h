#pragma once
// How the game window is opened.
#include <string>

namespace Engine {

struct WindowOptions {
    std::string title = "Aerodrome";
    // 0 takes the device profile's screen, else 1280 x 720.
    int width = 0;
    int height = 0;
    bool resizable = true;
    bool vsync = true;
    // Hidden windows still render (tests, screenshots).
    bool hidden = false;
    bool audio = true;
    // Tries OpenGL ES 3.0 before desktop GL 3.3 (the device's context kind, for checking that path here).
    bool preferGles = false;
};

}  // namespace Engine

#pragma once
// The window the game is shown in: SDL2 window and GL context, the renderer, sound output and input feed.
// Headless runs never create one; everything else in the engine works the same without it.
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/WindowOptions.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Runtime;

class WindowBackend {
public:
    // Opens the window and attaches the renderer, sound and input to the runtime's systems. Null with a message
    // when there is no display (or no GL 3.3 / GLES 3.0 context); no audio device only logs and runs silent.
    static std::unique_ptr<WindowBackend> Create(Runtime& runtime, const WindowOptions& options, std::string& error);
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Feeds pending window events to the input module; false once the window was asked to close.
    bool PumpEvents();
    static constexpr double DefaultFrameInterval = 1.0 / 60.0;

    // Shows the last rendered frame, switching vertical sync first when the game changed it.
    void Present();
    // Seconds a frame should take: the game's target frame rate while vertical sync is off, else 1/60.
    double FrameInterval() const;
    // The last rendered frame as a PNG file.
    bool SaveScreenshot(const std::string& path, std::string& error);
    // The last rendered frame, RGBA, top row first.
    bool ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height);

    int width() const;
    int height() const;
    bool hasAudio() const;
    // "OpenGL 4.5 (Core Profile) Mesa ..." or the ES equivalent.
    std::string rendererDescription() const;

    // Puts a left click at a screen point (pixels, origin bottom-left) into the window's event queue, as the
    // mouse would; it reaches the game through PumpEvents.
    void PushClick(Vector2 screenPoint);

private:
    struct State;
    explicit WindowBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> state;
};

}  // namespace Engine

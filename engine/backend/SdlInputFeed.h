#pragma once
// Turns SDL's keyboard, mouse, touch and accelerometer events into the input module's injections.
#include <cstdint>
#include <map>

#include <SDL2/SDL.h>

#include "engine/math/Vector2.h"

namespace Engine {

class InputState;

class SdlInputFeed {
public:
    explicit SdlInputFeed(InputState& input);
    ~SdlInputFeed();

    // Opens the first accelerometer SDL knows of (none on most desktops).
    void OpenSensors();
    bool hasAccelerometer() const { return accelerometer != nullptr; }
    // Window pixels per SDL window coordinate and the logical screen in pixels (y is flipped to point up).
    void SetScreen(float pixelScaleX, float pixelScaleY, int widthPixels, int heightPixels);
    // True when the event was input.
    bool Handle(const SDL_Event& event);
    // Applies the game's cursor lock and visibility to the window.
    void ApplyCursor();

private:
    Vector2 ToScreen(float x, float y) const;
    int FingerIndex(SDL_FingerID id, bool create);

    InputState& input;
    SDL_Sensor* accelerometer = nullptr;
    float scaleX = 1, scaleY = 1;
    int width = 0, height = 0;
    std::map<SDL_FingerID, int> fingers;
    bool relative = false;
    int shownCursor = -1;
};

}  // namespace Engine

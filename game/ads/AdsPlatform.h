#pragma once
// What the ads code asks of the device beside the ads SDK: the screen, its density and safe area, the
// device's SDK test id and a toast.
#include <optional>
#include <string>

#include "engine/math/Rect.h"

class AdsPlatform {
public:
    // Dots per inch; 0 or less when the device cannot tell.
    static float Density();
    static int ScreenWidth();
    static int ScreenHeight();
    // The part of the screen in pixels that no cut-out or bar covers, not avoiding the navigation bar.
    static Engine::Rect SafeArea();
    // The device's SDK test-device id (32 upper-case hex digits), or none with the reason in `error`.
    static std::optional<std::string> TestDeviceId(std::string& error);
    static void Toast(const std::string& message, int seconds);
};

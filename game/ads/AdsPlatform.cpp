/*
 * Answers the ads code's questions about the screen from the runtime's device object, which is
 * read anew on each call. The test id and the toast have no native counterpart here: the first
 * gives none with a reason, the second becomes a log line.
 */
#include "game/ads/AdsPlatform.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"

float AdsPlatform::Density() { return Engine::Runtime::Get().device().Dpi(); }

int AdsPlatform::ScreenWidth() { return Engine::Runtime::Get().device().ScreenWidth(); }

int AdsPlatform::ScreenHeight() { return Engine::Runtime::Get().device().ScreenHeight(); }

Engine::Rect AdsPlatform::SafeArea() { return Engine::Runtime::Get().device().SafeArea(); }

std::optional<std::string> AdsPlatform::TestDeviceId(std::string& error) {
    error = "no Java side on this platform";
    return std::nullopt;
}

void AdsPlatform::Toast(const std::string& message, int seconds) {
    Engine::Log::Info("Toast (" + std::to_string(seconds) + " s): " + message);
}

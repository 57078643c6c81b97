/*
 * Formats numbers for the screens by looking up the device locale on each call and handing the
 * value to that locale's format.
 */
#include "game/ui/NumberText.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/LocaleFormat.h"

namespace Game::UI {
namespace {

Engine::LocaleFormat DeviceFormat() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    // Without a running engine there is no device to ask, so en-US is used.
    std::string locale = rt != nullptr ? rt->device().Locale() : "en-US";
    if (!Engine::LocaleFormat::Knows(locale)) {
        // Shared by all calls and guarded by the lock; insert succeeds only for a locale not seen
        // before, which limits the warning to one per locale.
        static std::mutex guard;
        static std::set<std::string> reported;
        std::lock_guard<std::mutex> lock(guard);
        if (reported.insert(locale).second)
            Engine::Log::Warning("No number format for the locale '" + locale + "'; numbers are shown as en-US");
    }
    return Engine::LocaleFormat(locale);
}

}  // namespace

std::string NumberText::N0(double value) { return DeviceFormat().FormatN0(value); }

std::string NumberText::P0(double value) { return DeviceFormat().FormatP0(value); }

}  // namespace Game::UI

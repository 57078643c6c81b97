#include "game/ui/NumberText.h"

#include "engine/core/Runtime.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/LocaleFormat.h"

namespace Game::UI {

std::string NumberText::N0(double value) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    return Engine::LocaleFormat(rt != nullptr ? rt->device().Locale() : "en-US").FormatN0(value);
}

}  // namespace Game::UI

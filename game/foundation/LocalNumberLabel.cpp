#include "game/foundation/LocalNumberLabel.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace Foundation {
namespace {

// The number as authored: the float's shortest decimal, so 0.145 rounds as the half it was written as
// rather than as the float just below it.
double AsWritten(float value) {
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double parsed = value;
    if (written.ec == std::errc()) std::from_chars(buffer, written.ptr, parsed);
    return parsed;
}

}  // namespace

void LocalNumberLabel::Start() {
    auto* label = GetComponent<Engine::Text>();
    if (label == nullptr) {
        Engine::Log::Warning("Number label on '" + GetName() + "' has no text to write into", this);
        return;
    }
    label->SetText(format(AsWritten(number)));
}

}  // namespace Foundation

#include "game/foundation/LocalNumberLabel.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace Foundation {

void LocalNumberLabel::Start() {
    auto* label = GetComponent<Engine::Text>();
    if (label == nullptr) {
        Engine::Log::Warning("Number label on '" + GetName() + "' has no text to write into", this);
        return;
    }
    label->SetText(format(number));
}

}  // namespace Foundation

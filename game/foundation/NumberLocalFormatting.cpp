/*
 * Gives the label base a default number of 0 and the N0 formatter, and registers number for
 * authoring.
 */
#include "game/foundation/NumberLocalFormatting.h"

#include "engine/core/TypeRegistration.h"
#include "game/ui/NumberText.h"

namespace Foundation {

NumberLocalFormatting::NumberLocalFormatting() : LocalNumberLabel(0, &Game::UI::NumberText::N0) {}

}  // namespace Foundation

AERO_TYPE(Foundation::NumberLocalFormatting, "Foundation.NumberLocalFormatting", Engine::Component) {
    t.Field("number", &Foundation::NumberLocalFormatting::number);
}

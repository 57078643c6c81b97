/*
 * Gives the label base a default number of 20 and the P0 formatter, and registers number for
 * authoring.
 */
#include "game/foundation/PercentageLocalFormatting.h"

#include "engine/core/TypeRegistration.h"
#include "game/ui/NumberText.h"

namespace Foundation {

PercentageLocalFormatting::PercentageLocalFormatting() : LocalNumberLabel(20, &Game::UI::NumberText::P0) {}

}  // namespace Foundation

AERO_TYPE(Foundation::PercentageLocalFormatting, "Foundation.PercentageLocalFormatting", Engine::Component) {
    t.Field("number", &Foundation::PercentageLocalFormatting::number);
}

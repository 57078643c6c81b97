#pragma once
// Shows `number` in its label as a whole percentage (0.25 shows 25 %), in the device's number format.
#include "game/foundation/LocalNumberLabel.h"

namespace Foundation {

class PercentageLocalFormatting : public LocalNumberLabel {
public:
    PercentageLocalFormatting();
};

}  // namespace Foundation

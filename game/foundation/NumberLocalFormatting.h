#pragma once
// Shows `number` in its label as a grouped whole number, in the device's number format.
#include "game/foundation/LocalNumberLabel.h"

namespace Foundation {

class NumberLocalFormatting : public LocalNumberLabel {
public:
    NumberLocalFormatting();
};

}  // namespace Foundation

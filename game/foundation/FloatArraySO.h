#pragma once
// Shared list-of-float value asset.
#include <vector>

#include "game/foundation/ValueAsset.h"

namespace Foundation {

class FloatArraySO : public ValueAsset<std::vector<float>> {};

}  // namespace Foundation

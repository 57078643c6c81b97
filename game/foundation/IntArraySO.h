#pragma once
// Shared list-of-int value asset.
#include <vector>

#include "game/foundation/ValueAsset.h"

namespace Foundation {

class IntArraySO : public ValueAsset<std::vector<int>> {};

}  // namespace Foundation

#pragma once
// Shared int value asset.
#include "game/foundation/ValueAsset.h"

namespace Foundation {

class IntSO : public ValueAsset<int> {};

}  // namespace Foundation

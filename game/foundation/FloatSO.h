#pragma once
// Shared float value asset.
#include "game/foundation/ValueAsset.h"

namespace Foundation {

class FloatSO : public ValueAsset<float> {};

}  // namespace Foundation

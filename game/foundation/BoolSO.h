#pragma once
// Shared bool value asset.
#include "game/foundation/ValueAsset.h"

namespace Foundation {

class BoolSO : public ValueAsset<bool> {};

}  // namespace Foundation

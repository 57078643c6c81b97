#pragma once
// The aircraft catalogue asset.
#include <vector>

#include "game/foundation/Aircraft.h"
#include "game/foundation/ValueAsset.h"

namespace Foundation::Data {

class AircraftArraySO : public Foundation::ValueAsset<std::vector<Aircraft>> {
public:
    // The entry of that name, or null.
    const Aircraft* Find(const std::string& name) const;
};

}  // namespace Foundation::Data

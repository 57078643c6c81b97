#pragma once
// The aircraft catalogue asset.
#include <string>
#include <vector>

#include "game/foundation/Aircraft.h"
#include "game/foundation/ValueAsset.h"

namespace Foundation::Data {

class AircraftArraySO : public Foundation::ValueAsset<std::vector<Aircraft>> {
public:
    // The entry of that name, or null.
    const Aircraft* Find(const std::string& name) const;
    // The entry at `index` when it can be listed and previewed (it has a template and a picture), else null;
    // indices outside the catalogue are null too.
    const Aircraft* At(int index) const;

    // Two entries with one name: purchases and Next and Previous match entries by name.
    std::string Problem() const override;
    // Reports the entries that lists and previews will skip.
    void OnLoaded() override;
};

}  // namespace Foundation::Data

/*
 * Turns layer names into bit positions and masks through the current Runtime's project; without a
 * Runtime, names give -1 and layers an empty name.
 */
#include "engine/core/LayerMask.h"

#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"

namespace Engine {

int LayerMask::NameToLayer(const std::string& name) {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->project().LayerByName(name) : -1;
}

std::string LayerMask::LayerToName(int layer) {
    Runtime* rt = Runtime::Current();
    return rt != nullptr ? rt->project().LayerName(layer) : std::string();
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (auto& n : names) {
        int layer = NameToLayer(n);
        // Unknown names add no bit; layers 0 and 3 give 1 | 8 = 9.
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

}  // namespace Engine

#pragma once
// A set of the 32 physics and render layers, and name look-ups in the project's layer table.
#include <string>
#include <vector>

namespace Engine {

struct LayerMask {
    int value = 0;
    LayerMask() = default;
    LayerMask(int bits) : value(bits) {}
    operator int() const { return value; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value & (1 << layer)) != 0; }

    // -1 when the name is not a layer of the project.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static int GetMask(const std::vector<std::string>& names);
};

}  // namespace Engine

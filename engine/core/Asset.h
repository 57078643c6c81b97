#pragma once
// Base of authored data assets (value assets, channels, catalogues, records): one shared instance per path.
#include <string>

#include "engine/core/Object.h"

namespace Engine {

class Asset : public Object {
public:
    const std::string& path() const { return assetPath; }
    // What makes the authored values unusable as a whole (the load then fails); empty when they are fine.
    virtual std::string Problem() const { return {}; }
    // Called once all authored fields are set.
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    std::string assetPath;
};

}  // namespace Engine

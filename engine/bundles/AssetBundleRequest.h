#pragma once
// The pending load of one bundle entry: done on a later frame, with the asset or none.
#include "engine/core/Asset.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"

namespace Engine {

class AssetBundleRequest : public AsyncOperation {
public:
    Asset* asset() const { return result.Get(); }
    template <typename T>
    T* assetAs() const {
        return dynamic_cast<T*>(result.Get());
    }

private:
    friend class BundleSystem;
    Ref<Asset> result;
};

}  // namespace Engine

#pragma once
// The pending open of a bundle: done on a later frame, with the bundle or none.
#include "engine/bundles/AssetBundle.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"

namespace Engine {

class AssetBundleCreateRequest : public AsyncOperation {
public:
    AssetBundle* bundle() const { return result.Get(); }

private:
    friend class BundleSystem;
    Ref<AssetBundle> result;
};

}  // namespace Engine

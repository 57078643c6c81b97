#pragma once
// An object tree kept as an asset, to be instantiated; its objects never run lifecycle steps.
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"

namespace Engine {

class Template : public Asset {
public:
    GameObject* root() const { return rootObject.Get(); }
    void SetRoot(GameObject* root) { rootObject = root; }

private:
    Ref<GameObject> rootObject;
};

}  // namespace Engine

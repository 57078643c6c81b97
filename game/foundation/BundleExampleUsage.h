#pragma once
// The start-up loader of the runtime bundles and the world props, and their placing in the world.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "game/foundation/SceneSingleton.h"

class BundleExampleUsage : public Foundation::SceneSingleton<BundleExampleUsage> {
public:
    static constexpr const char* propsName = "objects";

    void Start() override;

    Engine::Routine LoadProps(bool activateGame);
    Engine::Routine LoadAndInstantiateProps();
    void InstantiateObjects();
    void InstantiateProps();
    void SetTrees(Engine::GameObject* treeParent);
    std::vector<Engine::Material*> GetInstantiatedObjectMaterials(Engine::GameObject* objects);
    void FixMaterialsShaders(const std::vector<Engine::Material*>& materials);
    void FixMaterialShader(Engine::Material* material);

    std::vector<std::string> runtimeAssetsBundleId;
    std::vector<std::string> templateToInstantiate;
    std::array<std::string, 4> propsToIns{"Objects", "Trees 1", "Trees 2", "Trees 3"};
    // Shader name to the shader bound for it (the engine names shaders; materials hold the name).
    std::map<std::string, std::string> cachedShaderDict;
    std::vector<Engine::Ref<Engine::Template>> objs;
    std::vector<Engine::Ref<Engine::Template>> props;
    Engine::Coroutine LoadPropsC;
    bool isLoadingProps = false;

private:
    Engine::Routine LoadRuntimeAssets();
    // Runtime bundles that have a template name too.
    int RuntimeBundleCount() const;
    bool IsVeryLow() const;
    void SetLoadingText(const std::string& text) const;
    void AddProgress(float share) const;
    bool HasProp(const std::string& name) const;
};

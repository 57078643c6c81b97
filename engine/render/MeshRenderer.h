#pragma once
// Draws its object's mesh with a material (or a plain colour); visible when a camera's culling keeps it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Colour.h"
#include "engine/render/Material.h"

namespace Engine {

class Mesh;
class MeshFilter;
class RenderSystem;
class StaticBatch;

class MeshRenderer : public Component {
public:
    ~MeshRenderer() override;
    bool IsBehaviour() const override { return false; }

    // Shared by every renderer that names it; null draws with `colour` alone.
    Ref<Material> sharedMaterial;
    // Multiplies the material's colour (a cheap per-object tint without a material copy).
    Colour colour = Colour::White();
    // The object whose renderers were combined into one static batch with this one (RenderSystem::CombineStatic).
    Ref<GameObject> staticBatchRoot;

    // This renderer's own copy of the shared material, made on first access.
    Material* material();
    void SetMaterial(Material* value);
    // The material drawn: the own copy when there is one, else the shared one (may be null).
    const Material* drawnMaterial() const;
    bool hasInstanceMaterial() const { return instance != nullptr; }

    Mesh* mesh() const;
    // World-space box of the mesh (empty at the object's position without one).
    Bounds bounds() const;
    // Some camera drew it in the last culling pass.
    bool isVisible() const { return visible; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;
    RenderSystem* system = nullptr;
    std::unique_ptr<Material> instance;
    bool visible = false;
    bool seenThisPass = false;
    std::shared_ptr<StaticBatch> batch;
    size_t batchSlot = 0;
};

}  // namespace Engine

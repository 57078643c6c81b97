#pragma once
// Rendering state of one runtime: registered cameras, lights, renderers and effects, the culling pass
// with visibility edges, animators and particles stepped per frame, and the hand-off to a renderer.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/math/Vector3.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSettings.h"

namespace Engine {

class Animator;
class Camera;
class Decal;
class GameObject;
class LensFlare;
class Light;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class RenderBackend;
class StaticBatch;
class Runtime;
class TrailRenderer;
class VirtualCamera;

// What a particle ray cast reports (filled by the physics module's hook).
struct ParticleHit {
    GameObject* object = nullptr;
    Vector3 point;
    Vector3 normal;
};

class RenderSystem : public RuntimeSystem {
public:
    // Segment cast from `from` to `to` against the layers in `mask`; true on a hit.
    using ParticleRaycast = std::function<bool(const Vector3& from, const Vector3& to, int mask, ParticleHit& hit)>;

    explicit RenderSystem(Runtime& runtime);
    ~RenderSystem() override;

    // The current runtime's system (created on first use); null without a runtime.
    static RenderSystem* Current();

    Runtime& runtime() { return owner; }
    RenderSettings& settings() { return renderSettings; }

    Camera* MainCamera();
    const std::vector<Camera*>& cameras() const { return cameraList; }
    const std::vector<Light*>& lights() const { return lightList; }
    const std::vector<MeshRenderer*>& renderers() const { return rendererList; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleList; }
    // The light used for shading: the settings' sun when set, else the first enabled directional light.
    Light* Sun() const;
    // The settings' moon while it is enabled and not the sun.
    Light* Moon() const;
    // The live virtual camera that drives the main camera (highest priority, then the latest enabled).
    VirtualCamera* ActiveVirtualCamera() const;

    // Generated meshes live as long as the system (filters of instantiated copies share them).
    Mesh* SharedMesh(const std::string& key, const std::function<std::unique_ptr<Mesh>()>& make);
    Mesh* AddMesh(std::unique_ptr<Mesh> mesh);

    // Merges the active renderers below `root` (itself included) into static batches, one per material, tint
    // and layer; renderers already in a batch, terrain and renderers without a mesh stay as they are.
    // Returns the number of batches made.
    int CombineStatic(GameObject* root);
    const std::vector<std::shared_ptr<StaticBatch>>& staticBatches() const { return batchList; }

    // Particles collide through this: the physics world's segment cast by default; none, nothing is hit.
    void SetParticleRaycast(ParticleRaycast cast) { particleRaycast = std::move(cast); }
    const ParticleRaycast& particleRaycaster() const { return particleRaycast; }

    // A renderer with an output (not owned; detach before it goes).
    void SetBackend(RenderBackend* backend) { output = backend; }
    RenderBackend* backend() const { return output; }

    // Visibility for every camera, the edges, and the frame for the backend (EndFrame runs it).
    void RunCulling();
    const RenderFrame& lastFrame() const { return frame; }

    // Frame steps.
    void FixedSimulate(float dt) override;
    void Animate(float dt) override;
    void EndFrame() override;
    void Shutdown() override;
    // World-space particles and trail points below shifted roots move with them.
    void OnRootsShifted(const std::vector<Transform*>& roots, const Vector3& delta) override;

    // Registration by the components themselves.
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(TrailRenderer* t);
    void Remove(TrailRenderer* t);
    void Add(LensFlare* f);
    void Remove(LensFlare* f);
    void Add(Decal* d);
    void Remove(Decal* d);
    void Add(VirtualCamera* v);
    void Remove(VirtualCamera* v);

private:
    void DriveMainCamera();
    void SendVisibility(MeshRenderer* renderer, bool visible);
    // The view's flares with the brightness they show at: each one on screen fades toward hidden while a
    // collider stands between the camera and its source, and toward clear otherwise.
    void CollectFlares(RenderView& view, float dt);

    Runtime& owner;
    RenderSettings renderSettings;
    std::vector<Camera*> cameraList;
    std::vector<Light*> lightList;
    std::vector<MeshRenderer*> rendererList;
    std::vector<ParticleSystem*> particleList;
    std::vector<Animator*> animatorList;
    std::vector<TrailRenderer*> trailList;
    std::vector<LensFlare*> flareList;
    std::vector<Decal*> decalList;
    std::vector<std::shared_ptr<StaticBatch>> batchList;
    std::vector<VirtualCamera*> virtualCameraList;
    // Renderers that left while visible: told they are invisible at the next culling pass.
    std::vector<Ref<MeshRenderer>> leftWhileVisible;
    Ref<Camera> mainCamera;
    // The rig that drove the main camera last frame: a new one starts without lag.
    Ref<VirtualCamera> drivingRig;
    std::map<std::string, Mesh*> meshCache;
    std::vector<std::unique_ptr<Mesh>> ownedMeshes;
    ParticleRaycast particleRaycast;
    RenderBackend* output = nullptr;
    RenderFrame frame;
    uint64_t flarePass = 0;
    double lastFlarePassTime = 0;
};

}  // namespace Engine

/*
 * Keeps the lists of cameras, lights, renderers and effects, and turns them into one culled frame.
 * Components add and remove themselves; FixedSimulate and Animate step animators and particles,
 * and EndFrame moves the main camera, steps trails, culls and hands the frame to the output.
 * Culling builds a view for each active camera in depth order, then tells renderers whose
 * visibility changed. The system also owns generated meshes and static batches. Lists hold plain
 * pointers, so steps that run outside code work from copied references.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SegmentQuery.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/math/Mathf.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/LensFlare.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace Engine {
namespace {

template <typename T>
void AddUnique(std::vector<T*>& list, T* item) {
    // Registering twice keeps one entry, so nothing is stepped or drawn twice.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Keeps the order of the rest, which decides ties between cameras and lights, and reports whether
// the item was there.
template <typename T>
bool Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Stepping an item may add, remove or destroy others. The copy keeps the loop valid, and a
// destroyed item shows up as a null reference.
template <typename T>
std::vector<Ref<T>> Snapshot(const std::vector<T*>& list) {
    std::vector<Ref<T>> refs;
    refs.reserve(list.size());
    for (T* item : list) refs.emplace_back(item);
    return refs;
}

// A point lies on the inner side when the dot product with normal, plus d, is not negative.
struct Plane {
    Vector3 normal;
    float d = 0;
};

// The six planes of a view-projection matrix (GL clip space), normals pointing inwards.
void FrustumPlanes(const Matrix4x4& m, Plane planes[6]) {
    auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip space keeps -w <= x <= w, which is (r3 + r0) . p >= 0 and (r3 - r0) . p >= 0; y and z
    // follow in the same way.
    Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        Vector3 n{p[i].x, p[i].y, p[i].z};
        float len = n.Magnitude();
        // Avoids dividing by zero on a degenerate matrix.
        if (len < 1e-12f) len = 1;
        // At unit length the plane test yields a true distance, which can be compared with a
        // radius.
        planes[i] = {n / len, p[i].w / len};
    }
}

// Rejects a sphere only when it is wholly behind one plane, so one near a corner may be kept
// though it is just outside.
bool SphereInFrustum(const Plane planes[6], const Vector3& centre, float radius) {
    for (int i = 0; i < 6; ++i)
        if (Vector3::Dot(planes[i].normal, centre) + planes[i].d < -radius) return false;
    return true;
}

bool LayerDrawn(const Camera& camera, int layer) { return camera.cullingMask.Contains(layer); }

}  // namespace

RenderSystem::RenderSystem(Runtime& runtime) : owner(runtime) {
    // The physics world, when the program has one; tests may put their own cast in its place.
    if (SegmentQuery::Registered())
        particleRaycast = [](const Vector3& from, const Vector3& to, int mask, ParticleHit& hit) {
            SegmentHit found;
            if (!SegmentQuery::Registered()(from, to, mask, nullptr, found)) return false;
            hit.object = found.object;
            hit.point = found.point;
            hit.normal = found.normal;
            return true;
        };
}

RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Current() {
    Runtime* rt = Runtime::Current();
    // Null without a running runtime, so callers check before use.
    return rt != nullptr ? &rt->System<RenderSystem>() : nullptr;
}

Camera* RenderSystem::MainCamera() {
    // The cached camera is rechecked on each call, since it may have been disabled or retagged
    // meanwhile.
    if (Camera* cached = mainCamera.Get())
        if (cached->isActiveAndEnabled() && cached->CompareTag("MainCamera")) return cached;
    mainCamera.Reset();
    // The camera registered first wins when several carry the tag.
    for (Camera* c : cameraList)
        if (c->IsAlive() && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) {
            mainCamera.Reset(c);
            return c;
        }
    return nullptr;
}

Light* RenderSystem::Sun() const {
    // The sun named in the settings comes first; otherwise the first active directional light in
    // the list stands in.
    if (Light* sun = renderSettings.sun.Get())
        if (sun->isActiveAndEnabled()) return sun;
    for (Light* l : lightList)
        if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
    return nullptr;
}

Light* RenderSystem::Moon() const {
    Light* moon = renderSettings.moon.Get();
    // A light already serving as the sun is not reported a second time as the moon.
    if (moon == nullptr || !moon->isActiveAndEnabled() || moon == Sun()) return nullptr;
    return moon;
}

VirtualCamera* RenderSystem::ActiveVirtualCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : virtualCameraList) {
        if (!v->IsAlive() || !v->isActiveAndEnabled()) continue;
        // Highest priority wins, then the larger activation value: with priorities 5, 10, 10 and
        // activations 9, 3, 4 the third is chosen. A full tie keeps the earlier one.
        if (best == nullptr || v->priority > best->priority ||
            (v->priority == best->priority && v->activation() > best->activation()))
            best = v;
    }
    return best;
}

Mesh* RenderSystem::SharedMesh(const std::string& key, const std::function<std::unique_ptr<Mesh>()>& make) {
    // On a hit make is not called, so the key alone must identify the content.
    if (auto it = meshCache.find(key); it != meshCache.end()) return it->second;
    Mesh* mesh = AddMesh(make());
    meshCache[key] = mesh;
    return mesh;
}

Mesh* RenderSystem::AddMesh(std::unique_ptr<Mesh> mesh) {
    // The list holds owning pointers, so a mesh stays at its address when the list grows and the
    // returned pointer remains usable.
    ownedMeshes.push_back(std::move(mesh));
    return ownedMeshes.back().get();
}

// ---- registration ----

void RenderSystem::Add(Camera* c) { AddUnique(cameraList, c); }
void RenderSystem::Remove(Camera* c) {
    Erase(cameraList, c);
    // Drops the cache at once, so the next MainCamera call searches again.
    if (mainCamera.Get() == c) mainCamera.Reset();
}
void RenderSystem::Add(Light* l) { AddUnique(lightList, l); }
void RenderSystem::Remove(Light* l) { Erase(lightList, l); }
void RenderSystem::Add(MeshRenderer* r) { AddUnique(rendererList, r); }
void RenderSystem::Remove(MeshRenderer* r) {
    // A renderer that leaves while visible is no longer met by the culling loop, so it is queued
    // for its invisible notice.
    if (Erase(rendererList, r) && r->visible) leftWhileVisible.emplace_back(r);
}
void RenderSystem::OnRootsShifted(const std::vector<Transform*>& roots, const Vector3& delta) {
    auto shifted = [&](const Component* c) {
        // Only effects whose topmost transform is among the shifted roots are moved.
        return std::find(roots.begin(), roots.end(), c->transform()->root()) != roots.end();
    };
    for (ParticleSystem* p : particleList)
        if (shifted(p)) p->Shift(delta);
    for (TrailRenderer* t : trailList)
        if (shifted(t)) t->Shift(delta);
}

void RenderSystem::Add(ParticleSystem* p) { AddUnique(particleList, p); }
void RenderSystem::Remove(ParticleSystem* p) { Erase(particleList, p); }
void RenderSystem::Add(Animator* a) { AddUnique(animatorList, a); }
void RenderSystem::Remove(Animator* a) { Erase(animatorList, a); }
void RenderSystem::Add(TrailRenderer* t) { AddUnique(trailList, t); }
void RenderSystem::Remove(TrailRenderer* t) { Erase(trailList, t); }
void RenderSystem::Add(LensFlare* f) { AddUnique(flareList, f); }
void RenderSystem::Remove(LensFlare* f) { Erase(flareList, f); }
void RenderSystem::Add(Decal* d) { AddUnique(decalList, d); }
void RenderSystem::Remove(Decal* d) { Erase(decalList, d); }
void RenderSystem::Add(VirtualCamera* v) { AddUnique(virtualCameraList, v); }
void RenderSystem::Remove(VirtualCamera* v) { Erase(virtualCameraList, v); }

// ---- static batches ----

int RenderSystem::CombineStatic(GameObject* root) {
    if (root == nullptr) return 0;
    // Batches whose root is gone leave the list; renderers still pointing at one hold it through
    // their shared pointer.
    batchList.erase(std::remove_if(batchList.begin(), batchList.end(), [](const auto& b) { return !b->root; }),
                    batchList.end());
    // Vertices are baked relative to the root, not to the world.
    const Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
    std::vector<std::shared_ptr<StaticBatch>> made;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
        // Renderers in a batch with a living root are skipped, so a repeated call combines just
        // the new ones.
        if (!r->enabled() || (r->batch && r->batch->root)) continue;
        Mesh* source = r->mesh();
        const MeshFilter* filter = r->GetComponent<MeshFilter>();
        // Terrains stay out, as do empty meshes, which have no triangles to add.
        if (source == nullptr || source->indices.empty() || (filter != nullptr && filter->primitive == PrimitiveType::Terrain))
            continue;
        const Material* material = r->drawnMaterial();
        int layer = r->gameObject()->layer();
        // Members of a batch share material, colour and layer, as the batch is drawn as one. Three
        // renderers with one material, one of them tinted differently, make two batches. Only
        // batches from this call are searched; earlier ones are finished.
        auto it = std::find_if(made.begin(), made.end(), [&](const auto& b) {
            return b->material == material && b->colour == r->colour && b->layer == layer;
        });
        if (it == made.end()) {
            auto batch = std::make_shared<StaticBatch>();
            batch->root.Reset(root);
            batch->material = material;
            batch->colour = r->colour;
            batch->layer = layer;
            made.push_back(batch);
            it = made.end() - 1;
        }
        StaticBatch& batch = **it;
        Matrix4x4 m = toRoot * r->transform()->localToWorldMatrix();
        // Normals need the inverse transpose to stay perpendicular under uneven scale: scaling x
        // by 2 turns direction (1, 1, 0) into (0.5, 1, 0) before normalising.
        Matrix4x4 normals = m.Inverse().Transpose();
        bool mirrored = m.Determinant() < 0;
        // Added to the member's indices: if 24 vertices are already in the batch, its index 0
        // becomes 24.
        auto base = static_cast<uint32_t>(batch.mesh.vertices.size());
        for (size_t i = 0; i < source->vertices.size(); ++i) {
            batch.mesh.vertices.push_back(m.MultiplyPoint3x4(source->vertices[i]));
            // Missing attributes get defaults, so the batch's arrays keep one entry per vertex.
            Vector3 n = i < source->normals.size() ? source->normals[i] : Vector3::Up();
            batch.mesh.normals.push_back(normals.MultiplyVector(n).Normalized());
            batch.mesh.colours.push_back(i < source->colours.size() ? source->colours[i] : Colour::White());
            batch.mesh.uv.push_back(i < source->uv.size() ? source->uv[i] : Vector2{});
        }
        StaticBatch::Member member;
        member.renderer.Reset(r);
        // Read before the member's indices are appended, so it marks where they begin.
        member.firstIndex = static_cast<uint32_t>(batch.mesh.indices.size());
        member.indexCount = static_cast<uint32_t>(source->indices.size());
        member.source = source;
        member.sourceVersion = source->version();
        // A mirrored member winds the other way once its transform is baked in.
        for (size_t i = 0; i + 2 < source->indices.size(); i += 3) {
            uint32_t a = source->indices[i], b = source->indices[i + 1], c = source->indices[i + 2];
            if (mirrored) std::swap(b, c);
            batch.mesh.indices.insert(batch.mesh.indices.end(), {base + a, base + b, base + c});
        }
        r->batch = *it;
        // Culling finds the member by this slot, so the member list must not be reordered or
        // thinned later.
        r->batchSlot = batch.members.size();
        r->staticBatchRoot.Reset(root);
        batch.members.push_back(std::move(member));
    }
    for (auto& batch : made) {
        batch->mesh.SetName(root->GetName() + " (Static Batch)");
        // Finished once, after all members are in.
        batch->mesh.Finish();
        batchList.push_back(batch);
    }
    // Counts the batches made, not the renderers combined.
    return static_cast<int>(made.size());
}

// ---- frame steps ----

void RenderSystem::FixedSimulate(float dt) {
    for (auto& a : Snapshot(animatorList))
        if (Animator* animator = a.Get())
            if (animator->updateMode == AnimatorUpdateMode::AnimatePhysics && animator->isActiveAndEnabled())
                animator->Step(dt);
    // Colliding particles move with physics, so their notices come once per (emitter, object hit) per step.
    for (auto& p : Snapshot(particleList))
        if (ParticleSystem* ps = p.Get())
            if (ps->isActiveAndEnabled() && ps->SimulatesWithPhysics()) ps->Simulate(dt);
}

void RenderSystem::Animate(float dt) {
    float unscaled = owner.clock().unscaledDeltaTime();
    for (auto& a : Snapshot(animatorList)) {
        Animator* animator = a.Get();
        if (animator == nullptr || !animator->isActiveAndEnabled()) continue;
        // AnimatePhysics animators match neither branch; FixedSimulate steps them.
        if (animator->updateMode == AnimatorUpdateMode::Normal) animator->Step(dt);
        else if (animator->updateMode == AnimatorUpdateMode::UnscaledTime) animator->Step(unscaled);
    }
    // Systems with collision on are left to FixedSimulate, so a system is not stepped on both
    // paths.
    for (auto& p : Snapshot(particleList))
        if (ParticleSystem* ps = p.Get())
            if (ps->isActiveAndEnabled() && !ps->SimulatesWithPhysics()) ps->Simulate(dt);
}

void RenderSystem::EndFrame() {
    // The camera moves first, so that culling and the output see this frame's view; trails step
    // before culling because it checks their point counts.
    DriveMainCamera();
    double now = owner.clock().frameScaledTime();
    for (auto& t : Snapshot(trailList))
        if (TrailRenderer* trail = t.Get())
            if (trail->isActiveAndEnabled()) trail->Step(now);
    RunCulling();
    if (output != nullptr) output->Render(frame);
}

// Later frames are still culled but go to no output.
void RenderSystem::Shutdown() { output = nullptr; }

void RenderSystem::DriveMainCamera() {
    VirtualCamera* rig = ActiveVirtualCamera();
    Camera* camera = rig != nullptr ? MainCamera() : nullptr;
    if (camera == nullptr) {
        // Without a rig or main camera the record is cleared, so the next rig counts as newly in
        // charge.
        drivingRig.Reset();
        return;
    }
    // The second argument is true when the rig has just taken over, so the comparison must come
    // before the record is updated.
    rig->Follow(owner.clock().deltaTime(), drivingRig.Get() != rig);
    drivingRig.Reset(rig);
    camera->transform()->SetPositionAndRotation(rig->CameraPosition(), rig->CameraRotation());
    // A rig with a field of view of zero leaves the camera's own.
    if (rig->fieldOfView > 0) camera->fieldOfView = rig->fieldOfView;
}

void RenderSystem::RunCulling() {
    frame = RenderFrame{};
    frame.screenWidth = owner.device().ScreenWidth();
    frame.screenHeight = owner.device().ScreenHeight();
    frame.settings = &renderSettings;
    frame.sun = Sun();
    frame.moon = Moon();

    // Flares fade by the real time since the last pass, so a second pass in one frame moves nothing.
    ++flarePass;
    const double now = owner.clock().unscaledTime();
    // Clamped so that a clock that steps back cannot give a negative time.
    const float flareDelta = static_cast<float>(std::max(0.0, now - lastFlarePassTime));
    lastFlarePassTime = now;

    std::vector<Camera*> ordered;
    for (Camera* c : cameraList)
        if (c->IsAlive() && c->isActiveAndEnabled()) ordered.push_back(c);
    // Stable, so cameras of equal depth keep their registration order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // World bounds once per pass, shared by every camera.
    struct Candidate {
        MeshRenderer* renderer;
        Bounds bounds;
        float radius;
        int layer;
        // Drawn through its static batch rather than on its own.
        StaticBatch* batch;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(rendererList.size());
    for (MeshRenderer* r : rendererList) {
        // Reset before the early exit, so inactive and meshless renderers turn invisible too.
        r->seenThisPass = false;
        if (!r->isActiveAndEnabled() || r->mesh() == nullptr) continue;
        Bounds b = r->bounds();
        // A member its batch no longer holds is drawn on its own.
        StaticBatch* batch = r->batch && r->batch->Holds(r->batch->members[r->batchSlot]) ? r->batch.get() : nullptr;
        // The radius is the half diagonal of the box: extents (1, 2, 2) give 3.
        candidates.push_back({r, b, b.extents.Magnitude(), r->gameObject()->layer(), batch});
    }

    for (Camera* camera : ordered) {
        RenderView view;
        view.camera = camera;
        view.position = camera->transform()->position();
        view.view = camera->worldToCameraMatrix();
        view.projection = camera->projectionMatrix();
        view.pixelRect = camera->pixelRect();
        Vector3 forward = camera->transform()->forward();
        Plane planes[6];
        // Projection times view takes world points to clip space, so the planes come out in world
        // space.
        FrustumPlanes(view.projection * view.view, planes);

        for (const Candidate& c : candidates) {
            if (!LayerDrawn(*camera, c.layer)) continue;
            if (camera->CullMeasure(c.bounds.center, view.position, forward) > camera->CullDistanceOf(c.layer)) continue;
            if (!SphereInFrustum(planes, c.bounds.center, c.radius)) continue;
            // One camera is enough to count as seen.
            c.renderer->seenThisPass = true;
            if (c.batch == nullptr) {
                view.renderers.push_back(c.renderer);
                continue;
            }
            auto draw = std::find_if(view.batches.begin(), view.batches.end(),
                                     [&](const StaticBatchDraw& d) { return d.batch == c.batch; });
            if (draw == view.batches.end()) {
                view.batches.push_back({c.batch, {}});
                draw = view.batches.end() - 1;
            }
            const StaticBatch::Member& member = c.batch->members[c.renderer->batchSlot];
            draw->ranges.emplace_back(member.firstIndex, member.indexCount);
        }
        for (StaticBatchDraw& draw : view.batches) {
            // Sorting puts neighbours side by side for joining: (0, 36), (72, 36), (36, 36) become
            // the single range (0, 108), while a hidden member leaves a gap and so a second range.
            std::sort(draw.ranges.begin(), draw.ranges.end());
            std::vector<std::pair<uint32_t, uint32_t>> joined;
            for (const auto& range : draw.ranges)
                if (!joined.empty() && joined.back().first + joined.back().second == range.first) joined.back().second += range.second;
                else joined.push_back(range);
            draw.ranges = std::move(joined);
        }
        for (Decal* d : decalList) {
            int layer = d->gameObject()->layer();
            if (!d->isActiveAndEnabled() || d->colour.a <= 0 || !LayerDrawn(*camera, layer)) continue;
            Vector3 at = d->transform()->position();
            if (camera->CullMeasure(at, view.position, forward) > camera->CullDistanceOf(layer)) continue;
            if (!SphereInFrustum(planes, at, d->BoundingRadius())) continue;
            view.decals.push_back(d);
        }
        for (ParticleSystem* p : particleList) {
            if (!p->isActiveAndEnabled() || p->particleCount() == 0) continue;
            int layer = p->gameObject()->layer();
            if (!LayerDrawn(*camera, layer)) continue;
            // Measured from the object alone and without a frustum test, as the particles may be
            // far from it.
            if (camera->CullMeasure(p->transform()->position(), view.position, forward) > camera->CullDistanceOf(layer))
                continue;
            view.particles.push_back(p);
        }
        for (TrailRenderer* t : trailList)
            if (t->isActiveAndEnabled() && t->positionCount() > 1 && LayerDrawn(*camera, t->gameObject()->layer()))
                view.trails.push_back(t);
        CollectFlares(view, flareDelta);
        frame.views.push_back(std::move(view));
    }
    // Sights this pass did not refresh are dropped, so a flare coming back into view starts from
    // its current state rather than fading from an old one.
    for (LensFlare* f : flareList)
        std::erase_if(f->sights, [&](const LensFlare::Sight& s) { return s.pass != flarePass; });

    // Edges after the whole pass, so a handler sees every renderer's final state.
    std::vector<std::pair<Ref<MeshRenderer>, bool>> edges;
    for (MeshRenderer* r : rendererList)
        if (r->seenThisPass != r->visible) {
            r->visible = r->seenThisPass;
            edges.emplace_back(r, r->visible);
        }
    for (auto& gone : leftWhileVisible)
        if (MeshRenderer* r = gone.Get())
            if (r->visible && std::find(rendererList.begin(), rendererList.end(), r) == rendererList.end()) {
                r->visible = false;
                edges.emplace_back(r, false);
            }
    leftWhileVisible.clear();
    for (auto& [ref, visible] : edges)
        if (MeshRenderer* r = ref.Get()) SendVisibility(r, visible);
}

void RenderSystem::CollectFlares(RenderView& view, float dt) {
    Camera& camera = *view.camera;
    const SegmentQuery::Cast& cast = SegmentQuery::Registered();
    for (LensFlare* f : flareList) {
        if (!f->isActiveAndEnabled() || f->brightness <= 0 || !LayerDrawn(camera, f->gameObject()->layer())) continue;
        // A directional source sits just inside the far plane, so that it projects into the view.
        Vector3 source = f->SourceSeenFrom(view.position, camera.farClipPlane * 0.9f);
        FlareDraw draw{f, camera.WorldToScreenPoint(source), f->brightness};
        // Off-screen flares are passed on without a cast and leave their sight untouched.
        if (draw.screen.z <= 0 || !view.pixelRect.Contains({draw.screen.x, draw.screen.y})) {
            view.flares.push_back(draw);
            continue;
        }
        SegmentHit hit;
        // Without a registered cast nothing can block the view, so the source counts as clear.
        const bool clear = !cast || !cast(view.position, source, SegmentQuery::DefaultLayers, f->transform(), hit);
        auto sight = std::find_if(f->sights.begin(), f->sights.end(),
                                  [&](const LensFlare::Sight& s) { return s.camera.Get() == &camera; });
        if (sight == f->sights.end()) {
            // A first sighting takes its full or zero value at once, with no fade.
            f->sights.push_back({Ref<Camera>(&camera), clear ? 1.0f : 0.0f, flarePass});
            sight = f->sights.end() - 1;
        } else {
            // Moves gradually: a fadeSpeed of 4 over 0.016 s lowers 1 to 0.936 when the source
            // becomes hidden.
            sight->clear = Mathf::MoveTowards(sight->clear, clear ? 1.0f : 0.0f, std::max(0.0f, f->fadeSpeed * dt));
            sight->pass = flarePass;
        }
        draw.brightness *= sight->clear;
        if (draw.brightness > 0) view.flares.push_back(draw);
    }
}

void RenderSystem::SendVisibility(MeshRenderer* renderer, bool visible) {
    GameObject* go = renderer->gameObject();
    std::vector<Ref<Component>> targets;
    // Taken as references first, since a handler may change the component list or destroy its
    // members.
    for (auto& c : go->AllComponents()) targets.emplace_back(c.get());
    for (auto& t : targets) {
        Component* c = t.Get();
        if (c == nullptr) continue;
        if (visible) owner.Guard(c, "OnBecameVisible", [&] { c->OnBecameVisible(); });
        else owner.Guard(c, "OnBecameInvisible", [&] { c->OnBecameInvisible(); });
    }
}

}  // namespace Engine

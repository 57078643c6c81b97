// The headless visibility pass over every renderer of the world (the environment and the aircraft scene with its
// selection points), once per frame while the camera turns, against the same frustum tests over a plain array
// of the renderers' bounds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace Engine;

constexpr int EnvironmentScene = 1;
constexpr int AircraftsScene = 4;

struct World {
    std::unique_ptr<Runtime> rt;
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;

    World() {
        RuntimeOptions o;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        rt = std::make_unique<Runtime>(std::move(o));
        rt->LoadScene(EnvironmentScene);
        rt->LoadScene(AircraftsScene);
        rt->StepFrames(2);
        render = &rt->System<RenderSystem>();
        camera = Camera::main();
    }
    // A full turn in 360 frames from above the airport, so renderers keep entering and leaving the view.
    void Turn(int frame) {
        if (camera == nullptr) return;
        camera->transform()->SetPositionAndRotation({30, 40, 60}, Quaternion::Euler(10, static_cast<float>(frame % 360), 0));
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void VisibilityPass(benchmark::State& state) {
    World& w = TheWorld();
    int frame = 0;
    for (auto _ : state) {
        w.Turn(frame++);
        w.render->RunCulling();
        benchmark::DoNotOptimize(w.render->lastFrame().views.data());
    }
    state.counters["renderers"] = static_cast<double>(w.render->renderers().size());
}
BENCHMARK(VisibilityPass);

// The raw peer: the renderers' world bounds copied once into a plain array, tested against the same planes.
void RawFrustumTests(benchmark::State& state) {
    World& w = TheWorld();
    struct Sphere {
        Vector3 centre;
        float radius;
    };
    std::vector<Sphere> spheres;
    for (MeshRenderer* r : w.render->renderers()) {
        Bounds b = r->bounds();
        spheres.push_back({b.center, b.extents.Magnitude()});
    }
    std::vector<char> seen(spheres.size(), 0);
    int frame = 0;
    for (auto _ : state) {
        w.Turn(frame++);
        Matrix4x4 m = w.camera->projectionMatrix() * w.camera->worldToCameraMatrix();
        Vector4 p[6];
        for (int i = 0; i < 3; ++i) {
            Vector4 row{m(i, 0), m(i, 1), m(i, 2), m(i, 3)}, last{m(3, 0), m(3, 1), m(3, 2), m(3, 3)};
            p[2 * i] = last + row;
            p[2 * i + 1] = last - row;
        }
        for (Vector4& plane : p) {
            float len = std::sqrt(plane.x * plane.x + plane.y * plane.y + plane.z * plane.z);
            plane = plane * (1 / len);
        }
        for (size_t k = 0; k < spheres.size(); ++k) {
            bool in = true;
            for (const Vector4& plane : p)
                if (plane.x * spheres[k].centre.x + plane.y * spheres[k].centre.y + plane.z * spheres[k].centre.z + plane.w <
                    -spheres[k].radius) {
                    in = false;
                    break;
                }
            seen[k] = in;
        }
        benchmark::DoNotOptimize(seen.data());
    }
}
BENCHMARK(RawFrustumTests);

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetStderrEnabled(false);
    return RunAndPrintRatios(argc, argv,
                             {{"visibility pass per frame / raw frustum tests over the same bounds", "VisibilityPass",
                               "RawFrustumTests"}},
                             [] { std::printf("renderers in the world: %zu\n", TheWorld().render->renderers().size()); });
}

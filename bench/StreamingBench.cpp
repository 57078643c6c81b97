// One headless world frame with 1,000, 10,000 and 100,000 streamed props (a detailed and a simple child each,
// both drawn boxes) at one density, about 200 to a cell: the world grows with the count, as the islands do.
// The cell walk visits four cells a frame, so the frame should cost about the same at every size; the run
// prints the ratio of the largest world's frame to the smallest's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/DistanceBasedLOD.h"
#include "game/foundation/StreamableObjectContainer.h"

namespace {

using namespace Engine;

// One prop per 2,500 square metres.
constexpr double SquareMetresPerProp = 2500;

struct World {
    std::unique_ptr<Runtime> rt;
    Transform* rig = nullptr;
    Foundation::StreamableObjectContainer* container = nullptr;
    double side = 0;
    int props = 0;

    explicit World(int count) : props(count) {
        RuntimeOptions o;
        o.loadProject = false;
        rt = std::make_unique<Runtime>(std::move(o));
        Scene* scene = rt->CreateScene("world");
        container = rt->CreateGameObject("Streaming", scene)->AddComponent<Foundation::StreamableObjectContainer>();
        GameObject* camera = rt->CreateGameObject("Camera Rig", scene);
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>()->farClipPlane = 2000;
        camera->AddComponent<Foundation::DistanceBasedLOD>();
        rig = camera->transform();
        side = std::sqrt(count * SquareMetresPerProp);
        Random random(7);
        for (int i = 0; i < count; ++i) {
            GameObject* prop = rt->CreateGameObject("Prop", scene);
            prop->transform()->SetPosition({static_cast<float>(random.Range(0.0f, 1.0f) * side - side / 2), 0,
                                            static_cast<float>(random.Range(0.0f, 1.0f) * side - side / 2)});
            for (int child = 0; child < 2; ++child) {
                GameObject* model = rt->CreateGameObject(child == 0 ? "Detailed" : "Simple", scene);
                model->transform()->SetParent(prop->transform(), false);
                auto* filter = model->AddComponent<MeshFilter>();
                filter->primitive = PrimitiveType::Box;
                filter->size = child == 0 ? Vector3{2, 6, 2} : Vector3{3, 5, 3};
                model->AddComponent<MeshRenderer>();
            }
            container->AddObject(prop);
        }
        rt->StepFrames(2);
    }
    // Flying across the world at 120 m/s, 60 frames a second, at 150 m.
    void Frame(int frame) {
        float x = static_cast<float>(std::fmod(frame * 2.0, side) - side / 2);
        rig->SetPositionAndRotation({x, 150, 0}, Quaternion::Euler(10, 90, 0));
        rt->Step();
    }
};

World& WorldOf(int count) {
    static std::unique_ptr<World> world;
    if (!world || world->props != count) {
        world.reset();
        world = std::make_unique<World>(count);
    }
    return *world;
}

void RunFrames(benchmark::State& state, int count) {
    World& w = WorldOf(count);
    int frame = 0;
    for (auto _ : state) w.Frame(frame++);
    state.counters["cells"] = static_cast<double>(w.container->circleOfObjects.size());
    state.counters["props"] = count;
}

void WorldFrame1000(benchmark::State& state) { RunFrames(state, 1000); }
void WorldFrame10000(benchmark::State& state) { RunFrames(state, 10000); }
void WorldFrame100000(benchmark::State& state) { RunFrames(state, 100000); }
BENCHMARK(WorldFrame1000)->MeasureProcessCPUTime();
BENCHMARK(WorldFrame10000)->MeasureProcessCPUTime();
BENCHMARK(WorldFrame100000)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    Engine::Log::SetStderrEnabled(false);
    return RunAndPrintRatios(
        argc, argv,
        {{"world frame with 100,000 streamed props / with 1,000", "WorldFrame100000", "WorldFrame1000"},
         {"world frame with 10,000 streamed props / with 1,000", "WorldFrame10000", "WorldFrame1000"}},
        [] { std::printf("props at one per %.0f square metres; the walk visits 4 cells a frame\n", SquareMetresPerProp); });
}

// Cost of one fixed step through the physics layer against raw Bullet stepping the same bodies: stacks of
// boxes resting on the ground, single boxes and three-box compounds. The layer adds transform sync, forces,
// drag, pose write-back and contact bookkeeping; the goal is at most 1.3× raw Bullet.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Builds the same piles of unit-mass bodies twice, once straight in Bullet and once through the
// engine's physics layer, and times one fixed step of each. Both scenes take their positions from
// Plan, so the template Run can drive either through StepOnce, first untimed until the piles
// settle and then in the timed loop. BestTimes watches the results as they are reported and keeps
// the lowest CPU time per benchmark. After the runs, main divides layer time by raw time, so a
// change to one scene's bodies must be mirrored in the other or the ratio means nothing.
constexpr int Stacks = 50;
constexpr int Height = 4;
constexpr float Step = 0.02f;
// Untimed steps before measuring: 150 steps of 0.02 s give the piles 3 simulated seconds to come
// to rest.
constexpr int Settle = 150;

struct BodyPlan {
    float x, y, z;
};

// Lays the stacks on a grid ten wide and five deep, 3 units apart, with box centres at 0.5, 1.5,
// 2.5 and 3.5. Stack 23, for example, stands at x = 9, z = 6.
std::vector<BodyPlan> Plan() {
    std::vector<BodyPlan> plan;
    for (int s = 0; s < Stacks; ++s)
        for (int h = 0; h < Height; ++h)
            plan.push_back({static_cast<float>(s % 10) * 3.0f, 0.5f + h * 1.0f, static_cast<float>(s / 10) * 3.0f});
    return plan;
}

// The three boxes of a compound body, relative to its origin.
const btVector3 CompoundParts[3] = {{0, 0, 0}, {0.8f, 0, 0}, {-0.8f, 0, 0}};
// Half extents, as Bullet takes them. The parts sit 0.8 apart and are 0.8 wide, so they touch and
// form a bar 2.4 long, which still fits the 3-unit grid.
const btVector3 CompoundHalf(0.4f, 0.25f, 0.25f);

struct RawScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(200, 1, 200)};
    btCollisionObject ground;
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape partShape{CompoundHalf};
    // Bodies hold only raw pointers to their shapes, so the scene itself must own the compounds.
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btTransform> poses;

    explicit RawScene(bool compound) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
        ground.setCollisionShape(&groundShape);
        // The ground's half height is 1, so centring it at -1 puts its top face at y = 0.
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&ground);
        for (const BodyPlan& p : Plan()) {
            btCollisionShape* shape = &boxShape;
            btVector3 inertia;
            if (compound) {
                auto c = std::make_unique<btCompoundShape>();
                for (const btVector3& at : CompoundParts)
                    c->addChildShape(btTransform(btQuaternion::getIdentity(), at), &partShape);
                shape = c.get();
                compounds.push_back(std::move(c));
            }
            // Must follow the addChildShape calls, because the inertia is worked out from the
            // finished shape.
            shape->calculateLocalInertia(1, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
            // Flat compounds need half the vertical spacing: plan heights 0.5 and 1.5 become 0.5
            // and 1.0, one part height (0.5) apart. The lowest starts 0.25 above the ground and
            // drops during settling.
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(p.x, compound ? p.y * 0.5f + 0.25f : p.y, p.z));
            auto body = std::make_unique<btRigidBody>(info);
            // Without this Bullet would put the resting bodies to sleep, and the timed steps would
            // measure almost no work.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        poses.resize(bodies.size());
    }
    void StepOnce() {
        // Zero substeps makes Bullet advance exactly once by the given time, with no accumulator
        // or interpolation.
        world.stepSimulation(Step, 0, Step);
        // Copies every pose out, so the baseline also pays for reading results back.
        for (size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
    }
};

struct LayerScene {
    std::unique_ptr<Engine::Runtime> rt;
    Engine::PhysicsWorld* world = nullptr;

    explicit LayerScene(bool compound) {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->CreateScene("bench");
        Engine::GameObject* ground = rt->CreateGameObject("Ground");
        ground->transform()->SetPosition({0, -1, 0});
        // Full extents here, so this matches Bullet's half extents of 200, 1, 200.
        ground->AddComponent<Engine::BoxCollider>()->size = {400, 2, 400};
        for (const BodyPlan& p : Plan()) {
            Engine::GameObject* go = rt->CreateGameObject("Box");
            go->transform()->SetPosition({p.x, compound ? p.y * 0.5f + 0.25f : p.y, p.z});
            if (compound) {
                for (const btVector3& at : CompoundParts) {
                    auto* part = go->AddComponent<Engine::BoxCollider>();
                    part->center = {at.x(), at.y(), at.z()};
                    part->size = {CompoundHalf.x() * 2, CompoundHalf.y() * 2, CompoundHalf.z() * 2};
                }
            } else {
                go->AddComponent<Engine::BoxCollider>();
            }
            // Matches the raw bodies, whose construction info leaves angular damping at zero.
            go->AddComponent<Engine::Rigidbody>()->angularDrag = 0;
        }
        world = &rt->System<Engine::PhysicsWorld>();
    }
    // Calls the physics system directly, so the rest of the runtime's frame stays out of the
    // timing.
    void StepOnce() { world->FixedSimulate(Step); }
};

template <typename Scene>
void Run(benchmark::State& state, bool compound) {
    // The library may call this several times while choosing an iteration count; each call builds
    // and settles a new scene outside the timed loop.
    Scene scene(compound);
    for (int i = 0; i < Settle; ++i) scene.StepOnce();
    for (auto _ : state) scene.StepOnce();
    state.counters["bodies"] = static_cast<double>(Stacks * Height);
}

void RawBoxes(benchmark::State& state) { Run<RawScene>(state, false); }
void LayerBoxes(benchmark::State& state) { Run<LayerScene>(state, false); }
void RawCompounds(benchmark::State& state) { Run<RawScene>(state, true); }
void LayerCompounds(benchmark::State& state) { Run<LayerScene>(state, true); }

// Repeated, and compared on the fastest CPU time of each, so a busy machine blurs the ratio less.
BENCHMARK(RawBoxes)->Repetitions(5);
BENCHMARK(LayerBoxes)->Repetitions(5);
BENCHMARK(RawCompounds)->Repetitions(5);
BENCHMARK(LayerCompounds)->Repetitions(5);

class BestTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // Skips the mean, median and deviation rows that repetitions add, which are not
            // measurements.
            if (run.run_type != Run::RT_Iteration) continue;
            double t = run.GetAdjustedCPUTime();
            // The bare function name has no repetition suffix, so all five repetitions share one
            // entry and main can look it up. Times of 12, 10 and 11 leave 10.
            auto [it, added] = best.try_emplace(run.run_name.function_name, t);
            if (!added && t < it->second) it->second = t;
        }
    }
    // Prints nothing when either benchmark was filtered out on the command line. Both times must
    // be in the same unit, as they are divided directly: 26 over 20 prints 1.30x.
    void PrintRatio(const char* label, const std::string& layer, const std::string& raw) const {
        auto a = best.find(layer), b = best.find(raw);
        if (a != best.end() && b != best.end() && b->second > 0)
            std::printf("%s: %.2fx (goal <= 1.30)\n", label, a->second / b->second);
    }
    std::map<std::string, double> best;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BestTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The 200 in these labels is fixed text and must follow Stacks * Height.
    reporter.PrintRatio("physics layer / raw Bullet, 200 resting boxes", "LayerBoxes", "RawBoxes");
    reporter.PrintRatio("physics layer / raw Bullet, 200 three-box compounds", "LayerCompounds", "RawCompounds");
    benchmark::Shutdown();
    return 0;
}

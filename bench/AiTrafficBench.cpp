// Ten AI trainers chasing their followers round ten circuits while the player's Cessna flies: CPU time per
// whole frame on the stepped clock (as the flight benchmark steps it), and one fixed physics step of that
// scene against raw Bullet stepping the same bodies (their box colliders, masses, poses and velocities) and
// casting one ray a step for each wheel, as Bullet's own ray-cast vehicle would.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "FlightField.h"
#include "RatioReporter.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/aircraft/AIPathFollower.h"
#include "game/aircraft/AircraftAI.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/aircraft/SplinePath.h"
#include "game/foundation/GlobalVariables.h"

namespace {

// One scene with ten AI aircraft and the player is built, and three things are timed: a whole
// frame of it, its fixed physics step, and a bare Bullet world made from the same bodies. The
// scene is built on first use and shared, so each benchmark on it starts where the one before left
// off. RawPeer copies the bodies as they stand when it is constructed and then steps alone,
// without moving the scene. The ratio requested in main sets the engine's physics step against the
// raw one.
constexpr double Frame = 1.0 / 60.0;
constexpr float Step = 0.02f;
constexpr int Traffic = 10;
using State = Foundation::AircraftPhysics::AircraftState;

struct Field : BenchSupport::FlightField {
    // The aircraft comes from the base class, which is fully constructed before this member is
    // initialised.
    Foundation::AircraftPhysics* player = aircraft;
    std::vector<Foundation::AircraftPhysics*> ai;

    Field() {
        Engine::GameObject* trainer = rt->assets().LoadTemplate("templates/AI Trainer.json");
        for (int i = 0; i < Traffic; ++i) {
            // Circuits of 600 m radius at 300 m, side by side over the field.
            Engine::Vector3 centre{(i % 5) * 1500.0f - 3000.0f, 300, (i / 5) * 1500.0f + 1000.0f};
            auto* path = rt->CreateGameObject("Path")->AddComponent<Game::Control::SplinePath>();
            path->closed = true;
            // Twelve points 30 degrees apart: k = 0 gives centre + (600, 0, 0) and k = 3, a
            // quarter turn, gives centre + (0, 0, 600).
            for (int k = 0; k < 12; ++k) {
                float a = 2 * 3.14159265f * k / 12;
                path->points.push_back(centre + Engine::Vector3{600 * std::cos(a), 0, 600 * std::sin(a)});
            }
            // Nose a little down: a spawn in the air picks up flying speed before the flight model lets it fly.
            Engine::GameObject* plane = rt->Instantiate(trainer, centre + Engine::Vector3{600, -20, -60},
                                                        Engine::Quaternion::Euler(12, 0, 0));
            auto* follower = rt->CreateGameObject("Follower")->AddComponent<Game::Control::AIPathFollower>();
            // The follower starts on the circuit's first point. The plane was placed 20 m below it
            // and 60 m back along z, the direction in which the circuit leaves that point, so it
            // has something ahead to chase from the start.
            follower->transform()->SetPosition(path->points.front());
            follower->spline.Reset(path);
            // Follower and pilot refer to each other: the follower is given the plane here, and
            // the pilot gets the follower as its target below.
            follower->AI.Reset(plane);
            follower->loop = true;
            auto* pilot = plane->AddComponent<Game::Control::AircraftAI>();
            pilot->isAI = true;
            pilot->target.Reset(follower->gameObject());
            ai.push_back(plane->GetComponent<Foundation::AircraftPhysics>());
        }
        player->SetThrustInput(1);
        player->yoke = {0, -1};
        // Held only until the player's state turns to Flying, then centred. Another 15 seconds are
        // stepped after that, all before any timing.
        rt->StepUntil([&] { return player->aircraftState == State::Flying; }, 30 * 60, Frame);
        player->yoke = {0, 0};
        rt->StepSeconds(15, Frame);
    }
    // The player counts too, so the full number is Traffic + 1 = 11. An aircraft whose physics
    // component was not found counts as not flying.
    int Flying() const {
        int n = player->aircraftState == State::Flying ? 1 : 0;
        for (auto* a : ai) n += a != nullptr && a->aircraftState == State::Flying ? 1 : 0;
        return n;
    }
};

Field& SharedField() {
    // Built by the first call. The benchmarks make that call before their timing loops, so the
    // construction is not part of a result.
    static Field field;
    return field;
}

// Raw Bullet with the field's bodies as they stand: each body's box colliders as one compound, the static
// boxes as static objects, the same masses, poses and velocities, and gravity.
struct RawPeer {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world works through pointers to the four objects above, so they are declared first and
    // outlive it.
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;
    std::vector<btTransform> poses;
    struct Wheel {
        btRigidBody* body;
        btVector3 local;
        // Length of the wheel's ray, suspension travel plus radius: 0.2 and 0.3 give 0.5.
        float reach;
    };
    std::vector<Wheel> wheels;
    size_t boxes = 0;

    static btVector3 Bt(const Engine::Vector3& v) { return {v.x, v.y, v.z}; }
    static btQuaternion Bt(const Engine::Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

    explicit RawPeer(Field& field) {
        world.setGravity(btVector3(0, -9.81f, 0));
        std::vector<Engine::BoxCollider*> all = Engine::FindObjectsOfType<Engine::BoxCollider>();
        for (Engine::Rigidbody* rb : Engine::FindObjectsOfType<Engine::Rigidbody>()) {
            auto compound = std::make_unique<btCompoundShape>();
            Engine::Transform* frame = rb->transform();
            for (Engine::BoxCollider* box : all) {
                // Triggers are left out. Each other box goes to the body its parent lookup finds,
                // and the boxes without one are left for the second loop, so none is added twice.
                if (box->isTrigger || box->GetComponentInParent<Engine::Rigidbody>() != rb) continue;
                Engine::Transform* t = box->transform();
                // A compound wants its children posed relative to the body, so the box centre goes
                // out to world space and back into the body's frame. The rotation below is made
                // relative in the same way.
                Engine::Vector3 at = frame->InverseTransformPoint(t->TransformPoint(box->center));
                Engine::Quaternion turn = frame->rotation().Inverse() * t->rotation();
                // Bullet's box takes half extents: a size of (2, 1, 4) at scale 1 becomes (1, 0.5,
                // 2).
                auto shape = std::make_unique<btBoxShape>(Bt(Engine::Vector3::Scale(box->size, t->lossyScale()) * 0.5f));
                compound->addChildShape(btTransform(Bt(turn), Bt(at)), shape.get());
                shapes.push_back(std::move(shape));
                ++boxes;
            }
            btVector3 inertia;
            // Has to follow the loop, because the inertia is worked out from the finished
            // compound.
            compound->calculateLocalInertia(rb->mass, inertia);
            // No motion state is passed, so the body starts from the pose set in info and its
            // later poses are read from the body itself.
            btRigidBody::btRigidBodyConstructionInfo info(rb->mass, nullptr, compound.get(), inertia);
            info.m_startWorldTransform = btTransform(Bt(frame->rotation()), Bt(frame->position()));
            auto body = std::make_unique<btRigidBody>(info);
            body->setLinearVelocity(Bt(rb->velocity()));
            // Bullet would otherwise let a body at rest fall asleep and skip it, making the raw
            // step cheaper.
            body->setActivationState(DISABLE_DEACTIVATION);
            for (Engine::WheelCollider* w : rb->gameObject()->GetComponentsInChildren<Engine::WheelCollider>())
                wheels.push_back({body.get(), Bt(frame->InverseTransformPoint(w->transform()->position())),
                                  w->suspensionDistance + w->radius});
            world.addRigidBody(body.get());
            bodies.push_back(body.get());
            shapes.push_back(std::move(compound));
            objects.push_back(std::move(body));
        }
        for (Engine::BoxCollider* box : all) {
            if (box->isTrigger || box->GetComponentInParent<Engine::Rigidbody>() != nullptr) continue;
            Engine::Transform* t = box->transform();
            auto shape = std::make_unique<btBoxShape>(Bt(Engine::Vector3::Scale(box->size, t->lossyScale()) * 0.5f));
            auto ground = std::make_unique<btCollisionObject>();
            ground->setCollisionShape(shape.get());
            ground->setWorldTransform(btTransform(Bt(t->rotation()), Bt(t->TransformPoint(box->center))));
            ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            world.addCollisionObject(ground.get());
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(ground));
        }
        // Sized once here, so the copy inside the timed step does not allocate.
        poses.resize(bodies.size());
        (void)field;
    }
    void StepOnce() {
        for (const Wheel& w : wheels) {
            // The ray starts at the wheel's place in the body's present pose. Column 1 of the
            // basis is the body's own up axis, so subtracting it casts downwards relative to the
            // body, also when it is banked.
            btVector3 from = w.body->getWorldTransform() * w.local;
            btVector3 to = from - w.body->getWorldTransform().getBasis().getColumn(1) * w.reach;
            btCollisionWorld::ClosestRayResultCallback hit(from, to);
            world.rayTest(from, to, hit);
        }
        // Zero substeps makes Bullet take exactly one step of the given length, with no time
        // carried over between calls.
        world.stepSimulation(Step, 0, Step);
        for (size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
    }
};

void TrafficFrame(benchmark::State& state) {
    Field& field = SharedField();
    for (auto _ : state) field.rt->StepFrames(1, Frame);
    state.counters["aircraft_flying"] = field.Flying();
}

void TrafficPhysicsStep(benchmark::State& state) {
    Field& field = SharedField();
    auto& world = field.rt->System<Engine::PhysicsWorld>();
    for (auto _ : state) world.FixedSimulate(Step);
    state.counters["bodies"] = static_cast<double>(Engine::FindObjectsOfType<Engine::Rigidbody>().size());
}

void RawBulletStep(benchmark::State& state) {
    // Copied anew each time the benchmark function runs, from wherever the scene then stands, and
    // outside the timed loop.
    RawPeer peer(SharedField());
    for (auto _ : state) peer.StepOnce();
    state.counters["bodies"] = static_cast<double>(peer.bodies.size());
    state.counters["boxes"] = static_cast<double>(peer.boxes);
    state.counters["wheel_rays"] = static_cast<double>(peer.wheels.size());
}

BENCHMARK(TrafficFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(TrafficPhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(RawBulletStep)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    return RunAndPrintRatios(argc, argv,
                             {{"physics step with ten AI trainers and the player / raw Bullet on the same bodies",
                               "TrafficPhysicsStep", "RawBulletStep"}},
                             [] {
                                 Field& f = SharedField();
                                 // A number below 11 means that some aircraft were not flying when
                                 // the timing ended.
                                 std::printf("aircraft in flight at the end: %d of %d\n", f.Flying(), Traffic + 1);
                             });
}

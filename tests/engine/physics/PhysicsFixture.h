/*
 * Gives each physics test its own runtime holding one empty scene, created in the constructor and
 * torn down in the destructor. The builders go through Object, which creates, parents and places a
 * GameObject, and then add a collider and, for a dynamic body, a Rigidbody. Steps advances the
 * simulation, after which a test reads the outcome from the objects themselves, from the hooks a
 * ContactLog recorded or from the captured engine log.
 */
#pragma once
// A runtime with an empty scene, helpers that build bodies and colliders, and a log capture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace PhysicsTests {

// Notes every contact hook it receives as "Hook:otherName".
class ContactLog : public Engine::Component {
public:
    std::vector<std::string> lines;
    std::vector<Engine::Collision> collisions;
    void OnCollisionEnter(const Engine::Collision& c) override { Note("CollisionEnter", c); }
    void OnCollisionStay(const Engine::Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Engine::Collision& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(Engine::Collider* other) override { lines.push_back("TriggerEnter:" + other->GetName()); }
    void OnTriggerStay(Engine::Collider* other) override { lines.push_back("TriggerStay:" + other->GetName()); }
    void OnTriggerExit(Engine::Collider* other) override { lines.push_back("TriggerExit:" + other->GetName()); }
    // Compares whole lines, so a collision must be asked for with both names, as in
    // "CollisionStay:Crate->Ground".
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line ? 1 : 0;
        return n;
    }

private:
    void Note(const char* hook, const Engine::Collision& c) {
        // Collision lines carry both sides, "Hook:own->other", unlike the trigger lines, which
        // name the other collider alone. A missing collider is written as "?".
        std::string own = c.thisCollider ? c.thisCollider->GetName() : "?";
        lines.push_back(std::string(hook) + ":" + own + "->" + (c.collider() ? c.collider()->GetName() : "?"));
        collisions.push_back(c);
    }
};

class PhysicsFixture : public ::testing::Test {
public:
    PhysicsFixture() {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->CreateScene("physics");
    }
    ~PhysicsFixture() override {
        // Members are destroyed after this body has run, so the runtime is dropped by hand first:
        // whatever it logs while shutting down still falls in the time when stderr is off.
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    Engine::PhysicsWorld& world() { return rt->System<Engine::PhysicsWorld>(); }

    Engine::GameObject* Object(const std::string& name, const Engine::Vector3& position = {},
                               Engine::GameObject* parent = nullptr) {
        Engine::GameObject* go = rt->CreateGameObject(name);
        // Parenting comes before placing, so the position is read in the parent's space: {0, 0, 4}
        // under a parent at z = 30 ends up at z = 34.
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(position);
        return go;
    }
    // A static box.
    Engine::BoxCollider* Box(const std::string& name, const Engine::Vector3& position, const Engine::Vector3& size) {
        auto* box = Object(name, position)->AddComponent<Engine::BoxCollider>();
        box->size = size;
        return box;
    }
    // A dynamic body with one box collider.
    Engine::Rigidbody* BoxBody(const std::string& name, const Engine::Vector3& position,
                               const Engine::Vector3& size = {1, 1, 1}, float mass = 1) {
        Engine::GameObject* go = Object(name, position);
        go->AddComponent<Engine::BoxCollider>()->size = size;
        auto* rb = go->AddComponent<Engine::Rigidbody>();
        rb->mass = mass;
        return rb;
    }
    // Ground: a thick static box whose top face is at y = 0.
    Engine::BoxCollider* Ground(float extent = 200) { return Box("Ground", {0, -1, 0}, {extent, 2, extent}); }

    // Fixed steps of 0.02 s, one per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt->Step(0.02);
    }
    bool Logged(const std::string& fragment) const { return log->Contains(Engine::LogLevel::Error, fragment); }

    std::unique_ptr<Engine::Runtime> rt;
    std::shared_ptr<Engine::CapturingLogSink> log = std::make_shared<Engine::CapturingLogSink>();

private:
    // Must stay below log, because members are initialised in declaration order and the handle
    // takes the finished sink. Both exist before the constructor body creates the runtime.
    Engine::Log::SinkHandle sinkHandle{log};
};

}  // namespace PhysicsTests

// When an aircraft is lost, and what its explosion leaves behind.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/aircraft/AircraftExplosion.h"
#include "game/aircraft/AircraftPhysics.h"

namespace {

using Game::Control::AircraftExplosion;
using State = Foundation::AircraftPhysics::AircraftState;

// Handles to one test aircraft and its parts. The raw pointers are only good while the runtime
// keeps those objects, so after an explosion the cases look at explosion and notices alone.
// MakePlane returns it on the heap because the notice callback keeps its address, which a moved or
// copied Plane would no longer match.
struct Plane {
    Engine::GameObject* object = nullptr;
    Engine::Rigidbody* body = nullptr;
    Foundation::AircraftPhysics* model = nullptr;
    // Reads as false once the component is destroyed, which is how the cases tell a lost aircraft
    // from a surviving one.
    Engine::Ref<AircraftExplosion> explosion;
    Engine::BoxCollider* hull = nullptr;
    Engine::GameObject* sound = nullptr;
    Engine::GameObject* effect = nullptr;
    int notices = 0;
};

struct ExplosionTest : ::testing::Test {
    // Declared before scene, whose initializer calls it; members are built in declaration order.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Engine::Scene* scene = rt.CreateScene("game");
    // The length of 1.5 s matters: the case on outliving the aircraft waits 1.6 s for this sound's
    // object to go.
    std::unique_ptr<Engine::AudioClip> bang = Engine::AudioClip::Tone("bang", 80, 1.5f);
    // One second long, so half the clip is 0.5 s; the replay case places its contacts at 0.3 s and
    // 0.6 s, one on each side.
    std::unique_ptr<Engine::AudioClip> thud = Engine::AudioClip::Tone("thud", 120, 1.0f);
    std::shared_ptr<Engine::CapturingLogSink> log = std::make_shared<Engine::CapturingLogSink>();
    // Limits given as a force per second become velocity changes through this step, so altering it
    // shifts each threshold the impact cases sit close to.
    static constexpr double Step = 0.02;

    ExplosionTest() { Engine::Log::AddSink(log); }
    ~ExplosionTest() override { Engine::Log::RemoveSink(log); }

    // A body without gravity whose flight model only reports its state; the explosion sees the velocity set.
    std::unique_ptr<Plane> MakePlane(const std::string& name, float force, State state, Engine::Vector3 velocity,
                                     Engine::Vector3 at = {}) {
        auto p = std::make_unique<Plane>();
        p->object = rt.CreateGameObject(name, scene);
        p->object->transform()->SetPosition(at);
        p->body = p->object->AddComponent<Engine::Rigidbody>();
        p->body->useGravity = false;
        p->body->angularDrag = 0;
        p->hull = p->object->AddComponent<Engine::BoxCollider>();
        p->model = p->object->AddComponent<Foundation::AircraftPhysics>();
        // Disabled so that the model does not run its own updates; the state assigned on the next
        // line then stays what the case asked for.
        p->model->SetEnabled(false);
        p->model->aircraftState = state;
        auto* e = p->object->AddComponent<AircraftExplosion>();
        e->destructionForce = force;
        // Sound and fire each get a child object of their own, so they can be detached and live on
        // when the aircraft object is destroyed. The impact sound further down sits on the
        // aircraft itself and goes with it.
        p->sound = rt.CreateGameObject(name + " explosion sound", scene);
        p->sound->transform()->SetParent(p->object->transform(), false);
        auto* sfx = p->sound->AddComponent<Engine::AudioSource>();
        sfx->playOnAwake = false;
        sfx->SetClip(bang.get());
        e->explosionSFX.Reset(sfx);
        p->effect = rt.CreateGameObject(name + " fire", scene);
        p->effect->transform()->SetParent(p->object->transform(), false);
        auto* fire = p->effect->AddComponent<Engine::ParticleSystem>();
        fire->playOnAwake = false;
        e->explosionVFX.emplace_back(fire);
        auto* impact = p->object->AddComponent<Engine::AudioSource>();
        impact->playOnAwake = false;
        impact->SetClip(thud.get());
        e->collisionSound.Reset(impact);
        Plane* raw = p.get();
        // Counts how often the explosion is announced. The callback holds the bare address, so the
        // Plane has to outlive the component.
        e->OnAircraftExplosion.Subscribe(nullptr, [raw] { ++raw->notices; });
        p->explosion.Reset(e);
        // Set last, before any frame has run. The jump from rest to this speed is part of the
        // spawn and must not count as an impact.
        p->body->SetVelocity(velocity);
        return p;
    }

    void Steps(int n) { rt.StepFrames(n, Step); }

    // Builds a collision by hand, so that a case can call the handlers directly without steering
    // two bodies into each other. The collider pair is written both on the collision and on its
    // single contact point, leaving no part of it empty for a handler that reads either.
    static Engine::Collision Contact(Engine::Collider* own, Engine::Collider* other) {
        Engine::Collision c;
        c.otherCollider.Reset(other);
        c.thisCollider.Reset(own);
        Engine::ContactPoint p;
        p.thisCollider.Reset(own);
        p.otherCollider.Reset(other);
        c.contacts.push_back(p);
        return c;
    }
};

TEST_F(ExplosionTest, ImpactLimitOnTheGroundAndAThirdOfItInFlight) {
    // destructionForce 300 per second over a 0.02 s step: a change of 6 m/s on the ground, 2 m/s in flight.
    struct Case {
        State state;
        float change;
        bool explodes;
    } cases[] = {{State::OnGround, 5.9f, false}, {State::OnGround, 6.1f, true},
                 {State::Flying, 1.9f, false},   {State::Flying, 2.1f, true}};
    for (const Case& c : cases) {
        auto p = MakePlane("Plane", 300, c.state, {0, 0, 30});
        // Lets the component take the spawn speed as its baseline; the change made next is then
        // measured from 30. On the ground 35.9 stays within the limit of 6 and 36.1 passes it.
        Steps(3);
        ASSERT_TRUE(p->explosion) << "a moving spawn is not an impact";
        p->body->SetVelocity({0, 0, 30 + c.change});
        Steps(2);
        EXPECT_EQ(!p->explosion, c.explodes) << c.change;
        EXPECT_EQ(p->notices, c.explodes ? 1 : 0);
        // Survivors are removed at once, because the next case spawns its aircraft at the same
        // place.
        if (p->explosion) rt.DestroyImmediate(p->object);
    }
}

TEST_F(ExplosionTest, FlyingBelowFiveMetresPerSecondExplodesWithoutAnImpact) {
    struct Case {
        // The limit is exclusive: 4.9 is lost, exactly 5.0 is kept. On the ground even 1.0 is
        // harmless, since the rule applies to flight only.
        State state;
        float speed;
        bool explodes;
    } cases[] = {{State::Flying, 4.9f, true}, {State::Flying, 5.0f, false}, {State::OnGround, 1.0f, false}};
    for (const Case& c : cases) {
        // A force of 1e6 over 0.02 s allows a change of 20000 m/s on the ground and a third of
        // that in flight, so an impact cannot be what destroys the aircraft here.
        auto p = MakePlane("Plane", 1e6f, c.state, {0, 0, c.speed});
        Steps(3);
        EXPECT_EQ(!p->explosion, c.explodes) << c.speed;
        if (p->explosion) rt.DestroyImmediate(p->object);
    }
}

TEST_F(ExplosionTest, UpsideDownWithinTwentyDegreesExplodes) {
    struct Case {
        float fromDown;
        bool explodes;
    } cases[] = {{19, true}, {21, false}, {0, true}};
    for (const Case& c : cases) {
        for (State s : {State::OnGround, State::Flying}) {
            // At 30 m/s the rule on slow flight stays out of play, leaving the attitude as the
            // only cause in both states.
            auto p = MakePlane("Plane", 1e6f, s, {0, 0, 30});
            // Rolling by 180 - 19 = 161 degrees leaves the aircraft's up axis 19 degrees from
            // straight down, inside the limit; 159 degrees leaves it at 21, outside.
            p->object->transform()->SetEulerAngles({0, 0, 180 - c.fromDown});
            Steps(3);
            EXPECT_EQ(!p->explosion, c.explodes) << c.fromDown;
            if (p->explosion) rt.DestroyImmediate(p->object);
        }
    }
}

TEST_F(ExplosionTest, AnImpactAfterTouchingAnotherAircraftTakesBothOnce) {
    auto a = MakePlane("A", 300, State::Flying, {0, 0, 30});
    auto b = MakePlane("B", 300, State::Flying, {0, 0, -30}, {0, 0, 50});
    Steps(2);
    // Makes B the aircraft that A is touching. A is then blown up by a direct call, with no frame
    // in between to judge the velocity change, so B has to survive.
    a->explosion->OnCollisionEnter(Contact(a->hull, b->hull));
    a->body->SetVelocity({0, 0, 0.1f});
    a->explosion->Explode();
    EXPECT_EQ(a->notices, 1);
    // The second pair spawns 50 higher, clear of A and B.
    auto c = MakePlane("C", 300, State::Flying, {0, 0, 30}, {0, 50, 0});
    auto d = MakePlane("D", 300, State::Flying, {0, 0, 30}, {0, 50, 50});
    Steps(2);
    c->explosion->OnCollisionEnter(Contact(c->hull, d->hull));
    // A drop from 30 to 20 is a change of 10, well over the 2 m/s allowed in flight. C is lost to
    // an impact while touching D and takes D along; one notice each shows that D's explosion does
    // not set C off again.
    c->body->SetVelocity({0, 0, 20});
    Steps(1);
    EXPECT_FALSE(c->explosion);
    EXPECT_FALSE(d->explosion);
    EXPECT_EQ(c->notices, 1);
    EXPECT_EQ(d->notices, 1);
    EXPECT_TRUE(b->explosion) << "an explosion without an impact leaves the other aircraft";
}

TEST_F(ExplosionTest, TheOtherAircraftIsForgottenWhenTheContactEnds) {
    auto a = MakePlane("A", 300, State::Flying, {0, 0, 30});
    auto b = MakePlane("B", 300, State::Flying, {0, 0, 30}, {0, 0, 50});
    Steps(2);
    a->explosion->OnCollisionEnter(Contact(a->hull, b->hull));
    // The exit comes before the impact. The same drop of 10 that took both aircraft in the
    // previous case must now take A alone.
    a->explosion->OnCollisionExit(Contact(a->hull, b->hull));
    a->body->SetVelocity({0, 0, 20});
    Steps(1);
    EXPECT_FALSE(a->explosion);
    EXPECT_TRUE(b->explosion);
}

TEST_F(ExplosionTest, FatalLayersByWhatThePartTouches) {
    // The verdict needs both layers: 13 is fatal against 4 but not 0, 17 is fatal against 0 and 13
    // but not 4, and 0 is fatal against neither of the two tried.
    struct Case {
        int own, other;
        bool fatal;
    } cases[] = {{13, 4, true}, {17, 4, false}, {0, 4, false},
                 {13, 0, false}, {17, 0, true}, {0, 0, false}, {17, 13, true}};
    for (const Case& c : cases) EXPECT_EQ(AircraftExplosion::IsFatalContact(c.own, c.other), c.fatal) << c.own << " " << c.other;

    auto p = MakePlane("Plane", 1e6f, State::OnGround, {});
    Steps(2);
    Engine::GameObject* sea = rt.CreateGameObject("Sea", scene);
    sea->SetLayer(4);
    auto* surface = sea->AddComponent<Engine::BoxCollider>();
    p->object->SetLayer(13);
    p->explosion->OnCollisionEnter(Contact(p->hull, surface));
    // A second fatal contact within the same frame, while the aircraft object still exists. It
    // must add neither a notice nor a log line.
    p->explosion->OnCollisionEnter(Contact(p->hull, surface));
    EXPECT_EQ(p->notices, 1);
    int lines = 0;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // each matching record adds 1.
    for (const auto& r : log->Records()) lines += r.text.rfind("Exploded by: ", 0) == 0;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log->Contains("Exploded by: " + surface->ToString()));
}

TEST_F(ExplosionTest, ImpactSoundReplaysOnlyWhenPastHalfItsClip) {
    auto p = MakePlane("Plane", 1e6f, State::OnGround, {});
    Engine::GameObject* wall = rt.CreateGameObject("Wall", scene);
    auto* hard = wall->AddComponent<Engine::BoxCollider>();
    Steps(1);
    auto* impact = p->explosion->collisionSound.Get();
    p->explosion->OnCollisionEnter(Contact(p->hull, hard));
    EXPECT_TRUE(impact->isPlaying());
    // At 0.3 s the one-second clip is under half, so the contact leaves it running and its time
    // stays above 0.25.
    rt.StepSeconds(0.3, Step);
    p->explosion->OnCollisionEnter(Contact(p->hull, hard));
    EXPECT_GT(impact->time(), 0.25f) << "not yet half played: kept";
    // Now about 0.6 s in, past half, so the next contact starts the clip again and its time falls
    // back to near zero.
    rt.StepSeconds(0.3, Step);
    p->explosion->OnCollisionEnter(Contact(p->hull, hard));
    EXPECT_LT(impact->time(), 0.05f) << "past half: played again";
    EXPECT_EQ(p->notices, 0);
}

TEST_F(ExplosionTest, TheSoundAndEffectsOutliveTheAircraft) {
    auto p = MakePlane("Plane", 1e6f, State::OnGround, {});
    Steps(1);
    // Refs are taken before the explosion because the Plane's raw pointers cannot tell whether
    // their objects still exist.
    Engine::Ref<Engine::GameObject> sound(p->sound), effect(p->effect), plane(p->object);
    p->explosion->Explode();
    EXPECT_TRUE(plane) << "gone at the end of the frame";
    Steps(1);
    EXPECT_FALSE(plane);
    ASSERT_TRUE(sound);
    ASSERT_TRUE(effect);
    // Without a parent the sound is no longer destroyed together with the aircraft.
    EXPECT_EQ(sound->transform()->parent(), nullptr);
    EXPECT_TRUE(sound->GetComponent<Engine::AudioSource>()->isPlaying());
    EXPECT_TRUE(effect->GetComponent<Engine::ParticleSystem>()->isPlaying());
    rt.StepSeconds(1.6, Step);
    EXPECT_FALSE(sound) << "after the clip's length";
    EXPECT_TRUE(effect);
    // With the earlier waits this comes to about 5.1 s since the explosion, just past the effect's
    // lifetime.
    rt.StepSeconds(3.5, Step);
    EXPECT_FALSE(effect) << "after 5 s";
    EXPECT_EQ(p->notices, 1);
}

TEST_F(ExplosionTest, MissingAuthoredPartsAreReported) {
    Engine::GameObject* bare = rt.CreateGameObject("Bare", scene);
    // Only a body is added: no flight model, sounds, effects or force. Each missing setting is
    // named in the log, and Explode must still destroy the object.
    bare->AddComponent<Engine::Rigidbody>()->useGravity = false;
    auto* e = bare->AddComponent<AircraftExplosion>();
    Engine::Ref<Engine::GameObject> alive(bare);
    Steps(1);
    for (const char* field : {"explosionSFX", "explosionVFX", "destructionForce"})
        EXPECT_TRUE(log->Contains("Bare: AircraftExplosion has no " + std::string(field))) << field;
    e->Explode();
    Steps(1);
    EXPECT_FALSE(alive);
}

}  // namespace

// What every catalogue aircraft's template carries for the crash checks, lights, doors, cameras and wheel sounds,
// and the water aircraft's parts: authoring faults here show up only in play otherwise.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/AnimatorController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "game/aircraft/AircraftAnimController.h"
#include "game/aircraft/AircraftBrakeSound.h"
#include "game/aircraft/AircraftCameraSwitcher.h"
#include "game/aircraft/AircraftExplosion.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftLightManager.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/aircraft/AircraftSubSystems.h"
#include "game/aircraft/AircraftWheelRollSound.h"
#include "game/aircraft/Bombardier.h"
#include "game/aircraft/CameraRotator.h"
#include "game/aircraft/WaterBomber.h"
#include "game/foundation/AircraftArraySO.h"

namespace {

using namespace Game::Control;
using Engine::GameObject;

// These layer numbers are compared directly with what layer() returns, so they have to match the
// numbering the templates were authored with. The first test skips colliders on layer 2 in its
// downward check, and the second requires the scoop to sit there.
constexpr int IgnoreRaycastLayer = 2;
constexpr int FatalOnWaterLayer = 13;
constexpr int FatalLayer = 17;

// Members initialise in declaration order, so the runtime must stay above the catalogue pointer,
// which is loaded through it. A failed load is not reported here; the tests that use the catalogue
// assert it is non-null before reading it.
struct CatalogueAircraft : ::testing::Test {
    // The content root comes from the source directory macro, so the assets are found whatever
    // directory the tests are run from.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        o.contentRoot = std::string(AERODROME_SOURCE_DIR) + "/content";
        return o;
    }()};
    const Foundation::Data::AircraftArraySO* catalogue =
        rt.assets().Load<Foundation::Data::AircraftArraySO>("assets/catalogue.json");

    // The root itself does not count as below itself, so a part placed directly on the aircraft's
    // root object fails. Both pointers are dereferenced, so callers assert the part first.
    static bool Below(const GameObject* o, const GameObject* root) { return o != root && o->transform()->IsChildOf(root->transform()); }
    // Accepts null, so a missing source shows as a failed expectation and the remaining checks
    // still run.
    static bool HasClip(const Engine::AudioSource* s) { return s != nullptr && s->clip() != nullptr; }
};

// Reads the templates as loaded, without instantiating them. An ASSERT returns from the whole
// test, so the first aircraft that lacks a required component also ends the check of those after
// it; an EXPECT lets the loop go on.
TEST_F(CatalogueAircraft, EveryOneCarriesItsCrashChecksLightsDoorsCamerasAndWheelSounds) {
    ASSERT_NE(catalogue, nullptr);
    ASSERT_FALSE(catalogue->value().empty());
    for (const auto& entry : catalogue->value()) {
        // Puts the entry's name on failures inside this iteration, since the checks themselves do
        // not say which aircraft they are looking at.
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(entry.aircraft);
        GameObject* root = entry.aircraft->gameObject();
        auto* physics = root->GetComponent<Foundation::AircraftPhysics>();
        ASSERT_NE(physics, nullptr);

        auto* explosion = root->GetComponent<AircraftExplosion>();
        ASSERT_NE(explosion, nullptr);
        EXPECT_GT(explosion->destructionForce, 0);
        ASSERT_TRUE(explosion->explosionSFX);
        EXPECT_TRUE(Below(explosion->explosionSFX->gameObject(), root)) << "the sound outlives the aircraft on its own child";
        EXPECT_TRUE(HasClip(explosion->explosionSFX.Get()));
        EXPECT_TRUE(HasClip(explosion->collisionSound.Get()));
        // Without this an empty list would let the loop below pass with nothing checked.
        ASSERT_FALSE(explosion->explosionVFX.empty());
        for (const auto& fx : explosion->explosionVFX) {
            ASSERT_TRUE(fx);
            EXPECT_TRUE(Below(fx->gameObject(), root));
        }

        // Fatal parts on both layers; a downward ray from the centre of mass meets none of the aircraft's own
        // parts except one it starts inside (the ground ray's altitude would be short otherwise).
        Engine::Vector3 com = physics->com ? physics->com->transform()->position() : root->transform()->position();
        // The flags gather over the whole hierarchy, so one solid collider on each of the two
        // layers is enough.
        bool onWater = false, onContact = false;
        for (Engine::Collider* c : root->GetComponentsInChildren<Engine::Collider>(true)) {
            // This comes before the layers are read, so a trigger or a wheel on a fatal layer does
            // not count as a fatal part.
            if (c->isTrigger || dynamic_cast<Engine::WheelCollider*>(c) != nullptr) continue;
            int layer = c->gameObject()->layer();
            onWater = onWater || layer == FatalOnWaterLayer;
            onContact = onContact || layer == FatalLayer;
            // The flags are already updated at this point, so a hull that encloses the centre of
            // mass still counts as a fatal part although it is excused from the ray check.
            if (layer == IgnoreRaycastLayer || c->ContainsPoint(com)) continue;
            Engine::Bounds b = c->bounds();
            // The ray is approximated by the bounding box: the centre must fall within the box's x
            // and z range and above its top. With the centre at (0, 1, 0), a box over x -1..1 and
            // z -2..2 fails if its top is at 0.5 and passes if it is at 1.2. A slanted part can
            // fail by its box even where its actual surface is not under the centre.
            bool under = com.x >= b.min().x && com.x <= b.max().x && com.z >= b.min().z && com.z <= b.max().z &&
                         b.max().y < com.y;
            EXPECT_FALSE(under) << c->gameObject()->GetName() << " lies under the centre of mass";
        }
        EXPECT_TRUE(onWater);
        EXPECT_TRUE(onContact);

        auto* lights = root->GetComponent<AircraftLightManager>();
        ASSERT_NE(lights, nullptr);
        EXPECT_FALSE(lights->headLights.empty());
        EXPECT_FALSE(lights->wingLights.empty());
        EXPECT_TRUE(lights->backLight);

        auto* systems = root->GetComponent<AircraftSubSystems>();
        ASSERT_NE(systems, nullptr);
        EXPECT_TRUE(systems->audioSource);
        EXPECT_TRUE(systems->doorOpen && systems->doorClose && systems->seatbeltOn && systems->seatbeltOff);

        auto* cameras = root->GetComponent<AircraftCameraSwitcher>();
        auto* input = root->GetComponent<AircraftInput>();
        ASSERT_NE(cameras, nullptr);
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->cameraRotator);
        EXPECT_TRUE(cameras->cameraPositionID);
        EXPECT_GE(cameras->CameraCount(), 3);
        // Besides the component itself, the place in the hierarchy matters: cameras hanging below
        // the rotator turn with it when the pilot looks around.
        for (const auto& cam : cameras->virtualCameras) {
            ASSERT_TRUE(cam);
            EXPECT_NE(cam->GetComponent<Engine::VirtualCamera>(), nullptr);
            EXPECT_TRUE(Below(cam.Get(), input->cameraRotator->gameObject()));
        }

        auto* brake = root->GetComponent<AircraftBrakeSound>();
        auto* roll = root->GetComponent<AircraftWheelRollSound>();
        ASSERT_NE(brake, nullptr);
        ASSERT_NE(roll, nullptr);
        EXPECT_TRUE(HasClip(brake->wheelBrakeSound.Get()));
        EXPECT_TRUE(HasClip(roll->wheelRollSound.Get()));
        // The wheel lists are compared by length with the flight model's, not wheel by wheel.
        EXPECT_EQ(brake->wheels.size(), physics->wheels.size());
        EXPECT_EQ(roll->wheels.size(), physics->wheels.size());
        EXPECT_FALSE(roll->waters.empty());
    }
}

// Picks out the water aircraft by looking for the bomber part anywhere in the hierarchy, so
// nothing here depends on a catalogue name or position.
TEST_F(CatalogueAircraft, TheWaterAircraftScoopsDropsAndKnowsItsWaterPose) {
    ASSERT_NE(catalogue, nullptr);
    int found = 0;
    for (const auto& entry : catalogue->value()) {
        // An entry without an aircraft is passed over here; the first test is the one that fails
        // on it.
        GameObject* root = entry.aircraft ? entry.aircraft->gameObject() : nullptr;
        auto* bomber = root != nullptr ? root->GetComponentInChildren<WaterBomber>(true) : nullptr;
        if (bomber == nullptr) continue;
        SCOPED_TRACE(entry.name);
        ++found;
        // The scoop is a trigger of its own, on the layer ray casts pass through.
        auto* scoop = bomber->GetComponent<Engine::Collider>();
        ASSERT_NE(scoop, nullptr);
        EXPECT_TRUE(scoop->isTrigger);
        EXPECT_EQ(bomber->gameObject()->layer(), IgnoreRaycastLayer);
        EXPECT_TRUE(bomber->rb);
        EXPECT_TRUE(bomber->water);

        auto* amphibian = root->GetComponent<Bombardier>();
        ASSERT_NE(amphibian, nullptr);
        EXPECT_TRUE(amphibian->ground && amphibian->water && amphibian->wheelRoll && amphibian->brake);
        EXPECT_TRUE(amphibian->groundRay);
        // Triggers and wheels are included this time, unlike in the crash check, because a part on
        // a layer outside the mask is what the probe would hit.
        for (Engine::Collider* c : root->GetComponentsInChildren<Engine::Collider>(true))
            EXPECT_TRUE(amphibian->vehicleMask.Contains(c->gameObject()->layer()))
                << c->gameObject()->GetName() << ": the water probe would stop at the aircraft's own part";
        auto* gear = root->GetComponentInChildren<AircraftAnimController>(true);
        ASSERT_NE(gear, nullptr);
        ASSERT_NE(gear->GetAnimator(), nullptr);
        // Parameters are looked up by name, so renaming one in the controller asset gives null
        // below.
        const Engine::AnimatorController* states = gear->GetAnimator()->controller.Get();
        ASSERT_NE(states, nullptr);
        EXPECT_NE(states->Parameter("Gear"), nullptr);
        EXPECT_NE(states->Parameter("IsOnWater"), nullptr);
        EXPECT_TRUE(gear->gears);
        ASSERT_NE(root->GetComponent<AircraftInput>(), nullptr);
        // The input must refer to the same gear controller that the hierarchy search found, not
        // merely to some controller.
        EXPECT_EQ(root->GetComponent<AircraftInput>()->aircraftAnimController.Get(), gear);
    }
    // Entries without the bomber part are skipped, so this count keeps the test from passing when
    // none has it.
    EXPECT_GE(found, 1);
}

// Needs a live instance in a scene, because the legs move only as the runtime is stepped.
TEST_F(CatalogueAircraft, TheWaterBombersGearLegsFoldUpWhenRetractedAndDownWhenLowered) {
    rt.CreateScene("gear");
    auto* tpl = rt.assets().Load<Engine::Template>("templates/Water Bomber.json");
    ASSERT_NE(tpl, nullptr);
    GameObject* plane = rt.Instantiate(tpl->root());
    ASSERT_NE(plane, nullptr);
    auto* gear = plane->GetComponentInChildren<AircraftAnimController>(true);
    ASSERT_NE(gear, nullptr);
    Engine::Transform* leg = plane->transform()->Find("Left Gear Leg");
    Engine::Transform* tyre = plane->transform()->Find("Left Gear Leg/Left Wheel Tyre");
    ASSERT_NE(leg, nullptr);
    ASSERT_NE(tyre, nullptr);
    // The angle is unsigned and so cannot tell which way the leg folds; the tyre height checked
    // further down settles that.
    auto folded = [&] { return Engine::Quaternion::Angle(leg->localRotation(), Engine::Quaternion::Identity()); };
    rt.Step();
    EXPECT_NEAR(folded(), 0, 0.01f);
    // Heights are taken in the plane's own space, so movement of the plane itself during the steps
    // does not count as movement of the wheel.
    const float lowY = (plane->transform()->InverseTransformPoint(tyre->position())).y;

    gear->CloseGears();
    // The sample falls in mid-motion, hence the tolerance of 2 degrees. The next 1.5 seconds bring
    // the total to 2.7, by which time the leg must rest at exactly 90.
    rt.StepSeconds(1.2);
    EXPECT_NEAR(folded(), 45, 2) << "half way through the fold";
    rt.StepSeconds(1.5);
    EXPECT_NEAR(folded(), 90, 0.01f);
    EXPECT_GT(plane->transform()->InverseTransformPoint(tyre->position()).y, lowY + 0.8f) << "the wheel is up";

    gear->OpenGears();
    // Lowering gets the same 2.7 seconds, and the tyre must return to the height it started from.
    rt.StepSeconds(2.7);
    EXPECT_NEAR(folded(), 0, 0.01f);
    EXPECT_NEAR(plane->transform()->InverseTransformPoint(tyre->position()).y, lowY, 1e-3f);
}

}  // namespace

/*
 * Checks how brightly a camera's view draws a lens flare when colliders stand in the line between
 * them. Each test places flares and boxes, steps the runtime by a chosen frame time, and reads the
 * drawn brightness back from the last frame through Drawn. The flares share a brightness of 0.8
 * and a fade speed of 2 per second, so the expected values are 0.8 times a sight factor that moves
 * by 0.2 in a tenth of a second. That factor belongs to a pair of camera and flare, not to the
 * flare alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LensFlare.h"
#include "engine/render/RenderSystem.h"

using namespace Engine;

namespace {

// A camera at the origin looking along +z, and flares tested against the physics world's colliders.
struct LensFlareTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Scene* scene = rt.CreateScene("t");
    Camera* camera = nullptr;

    void SetUp() override { camera = MakeCamera("Camera", {}); }

    Camera* MakeCamera(const std::string& name, const Vector3& at) {
        GameObject* go = rt.CreateGameObject(name, scene);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<Camera>();
        c->farClipPlane = 1000;
        return c;
    }

    LensFlare* Flare(const Vector3& at, bool directional = false) {
        GameObject* go = rt.CreateGameObject("Flare", scene);
        go->transform()->SetPosition(at);
        // A directional flare's source lies behind its forward axis: here straight ahead of the camera.
        if (directional) go->transform()->SetForward(Vector3::Back());
        auto* flare = go->AddComponent<LensFlare>();
        flare->brightness = 0.8f;
        flare->fadeSpeed = 2;
        flare->directional = directional;
        return flare;
    }

    BoxCollider* Box(const Vector3& at, const Vector3& size, GameObject* parent = nullptr) {
        GameObject* go = rt.CreateGameObject("Box", scene);
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        // The position is set after parenting, so attaching the box to a parent does not shift it
        // from the place asked for.
        go->transform()->SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }

    // The brightness the camera's view draws the flare at; 0 when the view leaves it out.
    float Drawn(const LensFlare* flare, const Camera* seenBy = nullptr) {
        // A default argument cannot name a member of the object, so null stands for the fixture's
        // camera.
        if (seenBy == nullptr) seenBy = camera;
        for (const RenderView& view : rt.System<RenderSystem>().lastFrame().views) {
            if (view.camera != seenBy) continue;
            for (const FlareDraw& draw : view.flares)
                if (draw.flare == flare) return draw.brightness;
        }
        return 0;
    }
};

TEST_F(LensFlareTest, FirstSeenAtOnceClearOrHiddenByWhatStandsInTheLine) {
    // The colliders here fall into two groups: those that hide the flare, and those the sight test
    // must pass over, namely triggers, the Ignore Raycast layer, the fixture's own colliders and
    // things beyond the flare.
    enum class Blocker { None, Box, Trigger, IgnoreRaycastLayer, OwnCollider, ChildCollider, BehindTheFlare };
    struct Case {
        const char* what;
        bool directional;
        Blocker blocker;
        float drawn;
    };
    const Case cases[] = {
        {"clear line", false, Blocker::None, 0.8f},
        {"a box between", false, Blocker::Box, 0},
        {"a trigger between", false, Blocker::Trigger, 0.8f},
        {"a box on the Ignore Raycast layer", false, Blocker::IgnoreRaycastLayer, 0.8f},
        {"the fixture's own collider", false, Blocker::OwnCollider, 0.8f},
        {"a collider on a child of the fixture", false, Blocker::ChildCollider, 0.8f},
        {"a box beyond the flare", false, Blocker::BehindTheFlare, 0.8f},
        {"sun, clear sky", true, Blocker::None, 0.8f},
        {"sun behind a large box far away", true, Blocker::Box, 0},
        {"sun, a trigger between", true, Blocker::Trigger, 0.8f},
    };
    for (const Case& c : cases) {
        LensFlare* flare = Flare({0, 0, 20}, c.directional);
        GameObject* fixture = flare->gameObject();
        // Directional flares are tested against a box far out, where the sun lies.
        const Vector3 between = c.directional ? Vector3{0, 0, 600} : Vector3{0, 0, 10};
        const Vector3 size = c.directional ? Vector3{200, 200, 20} : Vector3{4, 4, 1};
        // Stays null when the collider belongs to the fixture or its child, since destroying the
        // fixture removes those too.
        GameObject* made = nullptr;
        switch (c.blocker) {
            case Blocker::None: break;
            case Blocker::Box: made = Box(between, size)->gameObject(); break;
            case Blocker::Trigger: {
                BoxCollider* box = Box(between, size);
                box->isTrigger = true;
                made = box->gameObject();
                break;
            }
            case Blocker::IgnoreRaycastLayer:
                made = Box(between, size)->gameObject();
                // Layer 2 is the built-in Ignore Raycast layer.
                made->SetLayer(2);
                break;
            case Blocker::OwnCollider: fixture->AddComponent<BoxCollider>()->size = {2, 2, 2}; break;
            case Blocker::ChildCollider: Box({0, 0, 19}, {2, 2, 1}, fixture); break;
            case Blocker::BehindTheFlare: made = Box({0, 0, 30}, size)->gameObject(); break;
        }
        // In 0.05 seconds a fade covers just 0.1 of the range. A blocked flare that started lit
        // would show 0.72, and a clear one that started dark 0.08, so exact values of 0 and 0.8
        // prove that the first sight is taken at once.
        rt.Step(0.05);
        EXPECT_FLOAT_EQ(Drawn(flare), c.drawn) << c.what;
        rt.Destroy(fixture);
        if (made != nullptr) rt.Destroy(made);
        // Runs the deferred destroys, so a blocker from this case cannot hide the flare of the
        // next.
        rt.Step(0.05);
    }
}

TEST_F(LensFlareTest, FadesOutBehindABoxAndBackInAtItsFadeSpeedInUnscaledTime) {
    LensFlare* flare = Flare({0, 0, 20});
    // This first frame sets the sight to full before the wall exists. Without it the wall would be
    // part of the first sight and there would be no fade to measure.
    rt.Step(0.1);
    ASSERT_FLOAT_EQ(Drawn(flare), 0.8f);

    // Paused game: the fade still runs on real time.
    rt.clock().SetTimeScale(0);
    BoxCollider* wall = Box({0, 0, 10}, {4, 4, 1});
    rt.Step(0.1);
    EXPECT_NEAR(Drawn(flare), 0.8f * 0.8f, 1e-5f) << "one tenth of a second at 2 per second";
    // 0.2 seconds more takes another 0.4 off the factor: 0.8 - 0.4 = 0.4.
    rt.Step(0.2);
    EXPECT_NEAR(Drawn(flare), 0.8f * 0.4f, 1e-5f);
    // The fade would take 0.6 from the 0.4 that is left, so it has to stop at zero.
    rt.Step(0.3);
    EXPECT_EQ(Drawn(flare), 0) << "hidden";

    rt.Destroy(wall->gameObject());
    rt.Step(0.1);
    EXPECT_NEAR(Drawn(flare), 0.8f * 0.2f, 1e-5f);
    // Another second would add 2 to the factor of 0.2; it stops at 1, which gives the flare's own
    // brightness again.
    rt.StepFrames(10, 0.1);
    EXPECT_FLOAT_EQ(Drawn(flare), 0.8f) << "clear again";
}

TEST_F(LensFlareTest, EachCameraFadesItsOwnSight) {
    LensFlare* flare = Flare({0, 0, 20});
    Camera* side = MakeCamera("Side camera", {10, 0, 0});
    // Points from (10, 0, 0) to the flare at (0, 0, 20).
    side->transform()->SetForward(Vector3{-10, 0, 20}.Normalized());
    rt.Step(0.1);
    // A wall in the side camera's line only.
    Box({5, 0, 10}, {1, 4, 1});
    rt.Step(0.1);
    EXPECT_FLOAT_EQ(Drawn(flare, camera), 0.8f);
    EXPECT_NEAR(Drawn(flare, side), 0.8f * 0.8f, 1e-5f);
    // Seen again after a pass without it, a camera starts from what it sees then.
    side->SetEnabled(false);
    // The frame has to run while the camera is off, as it is the pass without this camera that
    // ends its fade.
    rt.Step(0.1);
    side->SetEnabled(true);
    rt.Step(0.1);
    // Had the old fade carried on, the factor would still be well above zero. Starting afresh
    // behind the wall gives 0 at once.
    EXPECT_EQ(Drawn(flare, side), 0);
}

}  // namespace

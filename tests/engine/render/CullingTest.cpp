/*
 * Places boxes, decals and flares in front of, behind and beyond a camera, steps a frame, and
 * checks what the camera sees. Results are read from the renderer's visibility flag, from the
 * visibility callbacks on its object, or from the views of the last frame held by RenderSystem.
 * The tests share a camera at the origin looking along +z with a far plane of 1000, and their
 * distances are chosen against that number. Two tests call the camera's own distance and screen
 * conversions directly, without stepping.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Decal.h"
#include "engine/render/LensFlare.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

using namespace Engine;

namespace {

// Counts the callbacks, so a repeated or missed one shows up as a wrong number where a plain flag
// would hide it.
class VisibilityLog : public Component {
public:
    int shown = 0;
    int hidden = 0;
    void OnBecameVisible() override { ++shown; }
    void OnBecameInvisible() override { ++hidden; }
};


struct CullingTest : ::testing::Test {
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    // Members are initialised in declaration order, so rt has to stay above scene.
    Scene* scene = rt.CreateScene("t");
    Camera* camera = nullptr;

    void SetUp() override {
        GameObject* go = rt.CreateGameObject("Camera", scene);
        go->SetTag("MainCamera");
        camera = go->AddComponent<Camera>();
        camera->farClipPlane = 1000;
    }

    // The box is seen through its MeshRenderer, while the MeshFilter beside it supplies the shape.
    // The layer is set before the first step, so the first frame already culls by it.
    MeshRenderer* Box(const Vector3& at, int layer) {
        GameObject* go = rt.CreateGameObject("box", scene);
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        auto* filter = go->AddComponent<MeshFilter>();
        filter->primitive = PrimitiveType::Box;
        go->AddComponent<MeshRenderer>();
        return go->GetComponent<MeshRenderer>();
    }
};

TEST_F(CullingTest, PerLayerDistancesPlanarAndSpherical) {
    struct Case {
        const char* what;
        Vector3 position;
        int layer;
        bool spherical;
        bool visible;
    };
    // The off-axis pair shares one position with a limit of 600. Its depth along the view is 500,
    // which is inside, but its straight distance is sqrt(400² + 500²), about 640, which is
    // outside.
    const Case cases[] = {
        {"inside the layer distance", {0, 0, 550}, 8, false, true},
        {"beyond the layer distance", {0, 0, 650}, 8, false, false},
        {"off-axis: planar depth 500 is inside", {400, 0, 500}, 8, false, true},
        {"off-axis: spherical distance 640 is beyond", {400, 0, 500}, 8, true, false},
        {"unset layer uses the far plane", {0, 0, 900}, 9, true, true},
        {"unset layer beyond the far plane", {0, 0, 1100}, 9, true, false},
        {"behind the camera", {0, 0, -50}, 9, false, false},
        {"layer not in the culling mask", {0, 0, 50}, 10, false, false},
    };
    camera->layerCullDistances[8] = 600;
    // Clears bit 10 and leaves the other layers on, so the last case fails by its mask although it
    // is well within range.
    camera->cullingMask = LayerMask(~(1 << 10));
    for (const Case& c : cases) {
        camera->layerCullSpherical = c.spherical;
        MeshRenderer* r = Box(c.position, c.layer);
        // Visibility is worked out during the frame, so the flag says nothing about the new box
        // until a step has run.
        rt.Step();
        EXPECT_EQ(r->isVisible(), c.visible) << c.what;
        rt.DestroyImmediate(r->gameObject());
    }
}

TEST_F(CullingTest, DistanceBeyondTheFarPlaneIsClampedToIt) {
    camera->layerCullDistances[8] = 5000;
    EXPECT_FLOAT_EQ(camera->CullDistanceOf(8), 1000);
    // Layer 3 still holds zero here, and zero means no distance of its own: the far plane applies.
    EXPECT_FLOAT_EQ(camera->CullDistanceOf(3), 1000);
    camera->layerCullDistances[3] = 250;
    EXPECT_FLOAT_EQ(camera->CullDistanceOf(3), 250);
}

TEST_F(CullingTest, VisibilityEdgesReachTheObjectOnceEach) {
    MeshRenderer* r = Box({0, 0, 10}, 0);
    auto* log = r->gameObject()->AddComponent<VisibilityLog>();
    // Three frames in view still give one call, because the callback marks the change and not the
    // state.
    rt.StepFrames(3);
    EXPECT_EQ(log->shown, 1);
    EXPECT_EQ(log->hidden, 0);

    r->transform()->SetPosition({0, 0, -10});
    rt.StepFrames(2);
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(log->hidden, 1);

    r->transform()->SetPosition({0, 0, 10});
    rt.Step();
    EXPECT_EQ(log->shown, 2);

    // Disabling the renderer hides it; so does deactivating the camera.
    r->SetEnabled(false);
    rt.Step();
    EXPECT_EQ(log->hidden, 2);
    r->SetEnabled(true);
    rt.Step();
    EXPECT_EQ(log->shown, 3);
    // With its one camera gone, no view is left to see the box, and that counts as becoming
    // invisible.
    camera->gameObject()->SetActive(false);
    rt.Step();
    EXPECT_EQ(log->hidden, 3);
    EXPECT_FALSE(r->isVisible());
}

TEST_F(CullingTest, FrameListsWhatEachCameraSeesInDepthOrder) {
    GameObject* second = rt.CreateGameObject("Overlay", scene);
    auto* overlay = second->AddComponent<Camera>();
    // Views are ordered by rising depth, so -1 puts this camera ahead of the fixture's, although
    // it was created later.
    overlay->depth = -1;
    overlay->cullingMask = LayerMask(1 << 5);
    MeshRenderer* world = Box({0, 0, 10}, 0);
    MeshRenderer* ui = Box({0, 0, 10}, 5);
    rt.Step();
    const RenderFrame& frame = rt.System<RenderSystem>().lastFrame();
    ASSERT_EQ(frame.views.size(), 2u);
    EXPECT_EQ(frame.views[0].camera, overlay);
    // The vectors are compared element by element, so an extra renderer or another order fails as
    // well as a missing one.
    EXPECT_EQ(frame.views[0].renderers, std::vector<MeshRenderer*>{ui});
    EXPECT_EQ(frame.views[1].camera, camera);
    EXPECT_EQ(frame.views[1].renderers, (std::vector<MeshRenderer*>{world, ui}));
}

TEST_F(CullingTest, ScreenPointsRoundTrip) {
    camera->transform()->SetPosition({3, 2, -5});
    camera->transform()->SetEulerAngles({10, 30, 0});
    Vector3 world{4, 1, 20};
    Vector3 screen = camera->WorldToScreenPoint(world);
    // The z of a screen point is its depth in front of the camera. ScreenToWorldPoint needs it to
    // choose one point along the ray through the pixel.
    EXPECT_GT(screen.z, 0);
    Vector3 back = camera->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, world.x, 1e-2f);
    EXPECT_NEAR(back.y, world.y, 1e-2f);
    EXPECT_NEAR(back.z, world.z, 1e-2f);
    // The view centre is the screen centre.
    camera->transform()->SetEulerAngles({0, 0, 0});
    camera->transform()->SetPosition({0, 0, 0});
    Vector3 centre = camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, camera->pixelWidth() / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, camera->pixelHeight() / 2.0f, 1e-3f);
    // Ten units straight ahead gives z = 10, so depth is in world units and not squeezed into 0 to
    // 1.
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    // Right of the view is right on the screen (left-handed frame, no mirror).
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 10}).x, centre.x);
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 10}).y, centre.y);
}

TEST_F(CullingTest, DecalsAndFlaresReachTheViewWhileTheyShow) {
    struct Case {
        const char* what;
        Vector3 position;
        float alpha;
        bool enabled;
        bool drawn;
    };
    const Case cases[] = {
        {"ahead", {0, 0, 20}, 0.5f, true, true},
        {"behind the camera", {0, 0, -20}, 0.5f, true, false},
        {"centre below the view, rim inside it", {0, -8, 10}, 0.5f, true, true},
        {"clear", {0, 0, 20}, 0, true, false},
        {"disabled", {0, 0, 20}, 0.5f, false, false},
        {"beyond the far plane", {0, 0, 1200}, 0.5f, true, false},
    };
    for (const Case& c : cases) {
        GameObject* go = rt.CreateGameObject(c.what, scene);
        go->transform()->SetPosition(c.position);
        auto* decal = go->AddComponent<Decal>();
        // The size reaches well past the decal's centre, so culling by the centre point alone
        // would wrongly drop the third case.
        decal->size = {12, 10};
        decal->colour.a = c.alpha;
        // The enabled flag goes to the decal alone; the flare on the same object stays on in the
        // "disabled" case.
        decal->SetEnabled(c.enabled);
        auto* flare = go->AddComponent<LensFlare>();
        flare->brightness = c.alpha;
        rt.Step();
        const RenderView& view = rt.System<RenderSystem>().lastFrame().views.at(0);
        EXPECT_EQ(view.decals == std::vector<Decal*>{decal}, c.drawn) << c.what;
        // A flare is listed by its brightness and not by where it stands: the ones behind the
        // camera and past the far plane are still in the view, and zero brightness drops it.
        EXPECT_EQ(view.flares.size() == 1, c.alpha > 0) << c.what;
        rt.Destroy(go);
        // Lets the deferred destroy finish, so the next case finds no decal or flare from this
        // one.
        rt.Step();
    }
}

}  // namespace

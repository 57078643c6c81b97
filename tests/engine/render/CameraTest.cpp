/*
 * Steps small scenes in a Runtime that loads no project, and checks which camera counts as main
 * and how virtual cameras place it. One test loads its cameras from JSON and follows the main
 * camera as they are disabled, enabled again and destroyed. The other two build a tagged camera
 * and rigs in code, then read the camera's transform after a step, because a rig's pose reaches
 * the camera during the frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cmath>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VirtualCamera.h"

using namespace Engine;

namespace {

struct CameraTest : ::testing::Test {
    // The lambda is called on the spot, so loadProject is already false when the Runtime is
    // constructed.
    Runtime rt{[] {
        RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
};

// The untagged camera stands first, so list order alone cannot make it main. The nine cull
// distances fill indices 0 to 8, which puts 600 at layer 8.
const char* kTwoCameras = R"({"objects": [
  {"id": "a", "name": "Untagged Cam", "components": [{"type": "Engine.Camera"}]},
  {"id": "b", "name": "First Main", "tag": "MainCamera", "components": [{"type": "Engine.Camera",
     "fields": {"fieldOfView": 45, "layerCullDistances": [0, 0, 0, 0, 0, 0, 0, 0, 600], "layerCullSpherical": true,
                "clearFlags": "SolidColour", "backgroundColour": "#102030"}}]},
  {"id": "c", "name": "Second Main", "tag": "MainCamera", "components": [{"type": "Engine.Camera"}]}
]})";

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraAndIsFoundAgain) {
    EXPECT_EQ(Camera::main(), nullptr);
    rt.LoadSceneFromJson(JsonValue::parse(kTwoCameras), "cams");
    Camera* first = Camera::main();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->GetName(), "First Main");
    EXPECT_FLOAT_EQ(first->fieldOfView, 45);
    EXPECT_FLOAT_EQ(first->layerCullDistances[8], 600);
    EXPECT_TRUE(first->layerCullSpherical);
    EXPECT_EQ(first->clearFlags, CameraClearFlags::SolidColour);

    // Disabling the current main forces a new search, which passes over the untagged camera and
    // lands on the second tagged one.
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main()->gameObject()->GetName(), "Second Main");
    first->SetEnabled(true);
    // The cached one stays main while it lives.
    EXPECT_EQ(Camera::main()->gameObject()->GetName(), "Second Main");

    // Destroy takes effect by the end of the next step, so the step must come before main is asked
    // for again.
    rt.Destroy(Camera::main()->gameObject());
    rt.Step();
    EXPECT_EQ(Camera::main(), first);
    rt.DestroyImmediate(first->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    // The untagged camera is still alive here, so a null main means no tagged camera is left, not
    // that the scene has no cameras.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, HighestPriorityRigDrivesTheMainCameraLatestWinsTies) {
    rt.CreateScene("t");
    GameObject* camObject = rt.CreateGameObject("Main Camera");
    camObject->SetTag("MainCamera");
    Camera* cam = camObject->AddComponent<Camera>();

    auto rig = [&](const char* name, int priority, Vector3 at) {
        GameObject* go = rt.CreateGameObject(name);
        go->transform()->SetPosition(at);
        auto* v = go->AddComponent<VirtualCamera>();
        v->priority = priority;
        return v;
    };
    VirtualCamera* low = rig("low", 5, {1, 0, 0});
    VirtualCamera* high = rig("high", 20, {2, 0, 0});
    rt.Step();
    EXPECT_EQ(cam->transform()->position(), (Vector3{2, 0, 0}));

    // Both rigs have priority 20, so the one added later takes the camera over from one that was
    // already driving it.
    VirtualCamera* tie = rig("tie", 20, {3, 0, 0});
    rt.Step();
    EXPECT_EQ(cam->transform()->position(), (Vector3{3, 0, 0}));

    tie->gameObject()->SetActive(false);
    high->gameObject()->SetActive(false);
    rt.Step();
    EXPECT_EQ(cam->transform()->position(), (Vector3{1, 0, 0}));

    // An orbit rig keeps the camera behind its pivot, and a look-at target turns it.
    low->followDistance = 10;
    low->transform()->SetEulerAngles({0, 90, 0});
    rt.Step();
    // The pivot is at x = 1 and a yaw of 90 degrees faces +x, so ten units behind it is 1 - 10 =
    // -9.
    EXPECT_EQ(cam->transform()->position(), (Vector3{-9, 0, 0}));
    EXPECT_EQ(cam->transform()->forward(), Vector3::Right());
    GameObject* target = rt.CreateGameObject("target");
    // This point is straight along +z from the camera's place at (-9, 0, 0), so looking at it must
    // undo the 90 degree yaw.
    target->transform()->SetPosition({-9, 0, 10});
    low->lookAt = target->transform();
    rt.Step();
    EXPECT_EQ(cam->transform()->forward(), Vector3::Forward());
}

// A damped orbit rig: the camera swings round after its turning rig at the same pace whatever the frame time,
// and stays at the orbit's distance all the while.
TEST_F(CameraTest, DampedRigLagsBehindATurnAndCatchesUp) {
    struct Run {
        Vector3 cameraForward;
        float distance;
    };
    // A Runtime of its own for each frame length gives the rig a true first frame, free of lag
    // left from an earlier run.
    auto turn = [](double frame) {
        Runtime rt{[] {
            RuntimeOptions o;
            o.loadProject = false;
            return o;
        }()};
        rt.CreateScene("t");
        GameObject* camObject = rt.CreateGameObject("Main Camera");
        camObject->SetTag("MainCamera");
        Camera* cam = camObject->AddComponent<Camera>();
        auto* rig = rt.CreateGameObject("rig")->AddComponent<VirtualCamera>();
        rig->followDistance = 10;
        rig->damping = 0.5f;
        rt.Step(frame);
        // The first frame of a rig takes its pose without lag.
        EXPECT_EQ(cam->transform()->position(), (Vector3{0, 0, -10}));
        rig->transform()->SetEulerAngles({0, 90, 0});
        // 0.6 seconds is a whole number of frames at all three rates: 72, 36 and 9.
        rt.StepSeconds(0.6, frame);
        return Run{cam->transform()->forward(), cam->transform()->position().Magnitude()};
    };
    std::vector<Run> runs;
    for (double frame : {1.0 / 120, 1.0 / 60, 1.0 / 15}) runs.push_back(turn(frame));
    for (const Run& r : runs) {
        // 1.2 time constants: 70% of the 90 degree turn.
        float yaw = std::atan2(r.cameraForward.x, r.cameraForward.z) * Mathf::Rad2Deg;
        // With damping 0.5, 0.6 seconds is 0.6 / 0.5 = 1.2 time constants, so the yaw should be
        // near 62.9 degrees.
        EXPECT_NEAR(yaw, 90 * (1 - std::exp(-1.2f)), 1.0f);
        // The rig sits at the origin, so the length of the camera's position is its orbit
        // distance. Blending positions in a straight line would cut the corner and give less than
        // 10.
        EXPECT_NEAR(r.distance, 10, 1e-3);
    }
}

}  // namespace

// The Cessna's chase camera in flight, and what a pilot sees of the island from the air.
#include <cmath>

#include "engine/core/ContentLoader.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "game/aircraft/AircraftCameraSwitcher.h"
#include "tests/game/aircraft/FlightFixture.h"

using namespace Engine;

namespace FlightTests {
namespace {

float YawGap(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

class ChaseCamera : public FlightFixture {
public:
    Camera* camera = nullptr;

    ChaseCamera() {
        GameObject* go = rt->CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<Camera>();
        // As a connect does: the aircraft's camera rigs show.
        aircraft->GetComponent<Game::Control::AircraftCameraSwitcher>()->Initialize();
    }
    // Behind and above the aircraft, looking along its heading, for a few seconds of the manoeuvre.
    void ExpectBehindAndAbove(const char* what) {
        for (int i = 0; i < 5; ++i) {
            Seconds(0.5);
            Vector3 cam = camera->transform()->position(), plane = position();
            Vector3 back = cam - plane;
            float h = heading() * Mathf::Deg2Rad;
            Vector3 ahead{std::sin(h), 0, std::cos(h)};
            EXPECT_LE(YawGap(camera->transform()->eulerAngles().y, heading()), 15) << what;
            EXPECT_LT(Vector3::Dot(back, ahead), -5) << what;
            EXPECT_GT(back.y, 1) << what;
        }
    }
};

TEST_F(ChaseCamera, FollowsTheHeadingFromBehindAndAboveInSteadyFlight) {
    ASSERT_TRUE(TakeOff());
    Seconds(20);
    Controls(1, 0, 0);
    Seconds(10);
    ExpectBehindAndAbove("level");
    // A steady right turn at 15 degrees a second: the camera swings round with it, a little behind.
    Controls(1, 1, 0);
    Seconds(8);
    ExpectBehindAndAbove("turning right");
    Controls(1, -1, 0);
    Seconds(8);
    ExpectBehindAndAbove("turning left");
}

// The airport's world: from 300 m up and 5 km out at sea the island is drawn and not lost in the fog, and
// flying over it the ground below is drawn.
class ViewFromTheAir : public ::testing::Test {
public:
    std::unique_ptr<Runtime> rt;
    Camera* camera = nullptr;
    MeshRenderer* island = nullptr;

    ViewFromTheAir() {
        Log::SetStderrEnabled(false);
        RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Runtime>(std::move(opts));
        JsonFile file = ContentLoader::ReadJsonFile(rt->ContentPath("scenes/environment.json"));
        EXPECT_TRUE(file.ok) << file.error;
        rt->LoadSceneFromJson(file.value, "environment");
        rt->Step();
        camera = Camera::main();
        GameObject* terrain = rt->FindObjectByName("Island");
        island = terrain != nullptr ? terrain->GetComponent<MeshRenderer>() : nullptr;
    }
    ~ViewFromTheAir() override {
        rt.reset();
        Log::SetStderrEnabled(true);
    }
    bool IslandDrawnFrom(Vector3 at, Vector3 euler) {
        camera->transform()->SetPositionAndRotation(at, Quaternion::Euler(euler));
        rt->Step();
        const RenderFrame& frame = rt->System<RenderSystem>().lastFrame();
        for (const RenderView& view : frame.views)
            if (view.camera == camera)
                for (MeshRenderer* r : view.renderers)
                    if (r == island) return true;
        return false;
    }
};

TEST_F(ViewFromTheAir, TheIslandShowsFromFiveKilometresAndTheGroundBelow) {
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(island, nullptr);
    Bounds land = island->bounds();
    // 300 m up, 5 km south of the island's shore, looking at it.
    Vector3 out{0, 300, land.min().z - 5000};
    EXPECT_TRUE(IslandDrawnFrom(out, {3, 0, 0}));
    EXPECT_LE(RenderSettings::Get().FogFactor(5000), 0.7f);
    EXPECT_GT(RenderSettings::Get().FogFactor(5000), 0.0f);
    // Over the island, looking down ahead.
    EXPECT_TRUE(IslandDrawnFrom({0, 300, 0}, {60, 0, 0}));
}

}  // namespace
}  // namespace FlightTests

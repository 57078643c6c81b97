#pragma once
// The flight test field with its Cessna 172 on the stepped clock, and readings of the aircraft's state.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/ContentLoader.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/foundation/GlobalVariables.h"

namespace FlightTests {

// The field and its aircraft, stepped at a frame time of the test's choosing.
class FlightField {
public:
    static constexpr double Frame = 1.0 / 60.0;

    explicit FlightField(double frameTime = Frame) : frame(frameTime) {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        // The game clock the flight model measures its delays on.
        rt->CreateScene("globals");
        rt->CreateGameObject("GlobalVariables")->AddComponent<Game::Core::GlobalVariables>();
        Engine::JsonFile file = Engine::ContentLoader::ReadJsonFile(rt->ContentPath("scenes/flight_test.json"));
        EXPECT_TRUE(file.ok) << file.error;
        rt->LoadSceneFromJson(file.value, "flight_test");
        aircraft = Engine::FindObjectOfType<Foundation::AircraftPhysics>();
        EXPECT_NE(aircraft, nullptr);
        body = aircraft->GetComponent<Engine::Rigidbody>();
        // These tests drive the flight model directly: the engine and the controllable would overwrite the
        // engine flag and the thrust input every frame.
        for (Engine::Component* c : {static_cast<Engine::Component*>(aircraft->GetComponent<Game::Control::AircraftInput>()),
                                     static_cast<Engine::Component*>(aircraft->GetComponent<Game::Control::AircraftEngine>())})
            if (c != nullptr) c->SetEnabled(false);
        // The player flies it with the engine running.
        aircraft->isControlled = true;
        aircraft->isEngineStarted = true;
    }
    ~FlightField() {
        rt.reset();
        Engine::Log::SetStderrEnabled(true);
    }

    float Seconds(double s) {
        rt->StepSeconds(s, frame);
        return static_cast<float>(s);
    }
    bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
        return rt->StepUntil(done, static_cast<int>(maxSeconds / frame), frame);
    }
    Engine::Vector3 position() const { return aircraft->transform()->position(); }
    float heading() const { return aircraft->transform()->eulerAngles().y; }
    float bank() const {
        float z = aircraft->transform()->eulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    bool flying() const { return aircraft->aircraftState == Foundation::AircraftPhysics::AircraftState::Flying; }
    void Controls(float thrust, float roll, float pitch) {
        aircraft->SetThrustInput(thrust);
        aircraft->yoke = {roll, pitch};
    }
    // Full thrust and the stick held back until the wheels leave the runway.
    bool TakeOff() {
        Controls(1, 0, -1);
        return StepUntil([&] { return flying(); }, 30);
    }

    double frame;
    std::unique_ptr<Engine::Runtime> rt;
    Foundation::AircraftPhysics* aircraft = nullptr;
    Engine::Rigidbody* body = nullptr;
};

class FlightFixture : public ::testing::Test, public FlightField {};

}  // namespace FlightTests

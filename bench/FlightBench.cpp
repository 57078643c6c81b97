// The Cessna 172 scenarios of the flight tests, whole frames on the stepped clock: simulated seconds per CPU
// second, and what the braking run measures (the nose wheel keeps its 1000 N·m motor while braking).
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"
#include "FlightField.h"

namespace {

// The step length passed to every timed wait here, so a limit written as 30 * 60 frames means 30
// simulated seconds.
constexpr double Frame = 1.0 / 60.0;

struct Field : BenchSupport::FlightField {
    // Initialised after the base constructor has loaded the field and set aircraft, which this
    // lookup depends on.
    Engine::Rigidbody* body = aircraft->GetComponent<Engine::Rigidbody>();

    void Seconds(double s) { rt->StepSeconds(s, Frame); }
    bool Flying() const { return aircraft->aircraftState == Foundation::AircraftPhysics::AircraftState::Flying; }
    void Controls(float thrust, float roll, float pitch) {
        aircraft->SetThrustInput(thrust);
        aircraft->yoke = {roll, pitch};
    }
    // Returns the forward speed on the last frame before lift-off.
    float TakeOff() {
        // These inputs stay set after the return, so a scenario that goes on with Seconds keeps
        // climbing at full thrust and pitch -1 until it calls Controls itself.
        Controls(1, 0, -1);
        float speed = 0;
        rt->StepUntil([&] {
            if (Flying()) return true;
            // Written only on frames still on the ground, so when Flying turns true it holds the
            // value of the frame before. With no lift-off in 1800 frames the method returns 0.
            speed = aircraft->forwardVelocity();
            return false;
        }, 30 * 60, Frame);
        return Flying() ? speed : 0;
    }
    float Heading() const { return aircraft->transform()->eulerAngles().y; }
    double simulated() const { return rt->clock().frameScaledTime(); }
};

// Runs `scenario` on a fresh field each iteration; only the stepping is timed.
void Scenario(benchmark::State& state, const std::function<void(Field&)>& scenario,
              const std::function<void(Field&, benchmark::State&)>& report = {}) {
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto field = std::make_unique<Field>();
        state.ResumeTiming();
        scenario(*field);
        state.PauseTiming();
        simulated += field->simulated();
        if (report) report(*field, state);
        // Destroyed by hand while the timer is paused; left to the end of the loop body, the
        // teardown would fall after ResumeTiming and be counted.
        field.reset();
        state.ResumeTiming();
    }
    // A rate counter is divided by the measured CPU time: 100 simulated seconds run in 0.5 s of
    // CPU time show as 200.
    state.counters["sim_s_per_cpu_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

void TakeOffAndClimb(benchmark::State& state) {
    // Static so that the two captureless lambdas can share it: the scenario writes it and the
    // report reads it. Each iteration overwrites it, so the counter shows the last one.
    static float liftOff = 0;
    Scenario(state, [](Field& f) {
        liftOff = f.TakeOff();
        f.Seconds(30);
    }, [](Field& f, benchmark::State& s) {
        s.counters["lift_off_m_s"] = liftOff;
        // The vertical speed at the final instant of the 30 s, not an average over the climb.
        s.counters["climb_rate_m_s"] = f.body->velocity().y;
    });
}

void Turn(benchmark::State& state) {
    static float rate = 0;
    Scenario(state, [](Field& f) {
        f.TakeOff();
        f.Seconds(20);
        // Releases the pull left over from TakeOff, and 15 s pass before the roll input. The
        // heading is first read 5 s into the roll, so the entry into the turn is not measured.
        f.Controls(1, 0, 0);
        f.Seconds(15);
        f.Controls(1, 1, 0);
        f.Seconds(5);
        float h0 = f.Heading();
        f.Seconds(10);
        // Adding 360 before the remainder carries the turn across north: from 350 to 20 degrees
        // gives -330 + 360 = 30, so 3 degrees a second.
        rate = std::fmod(f.Heading() - h0 + 360, 360.0f) / 10;
    }, [](Field&, benchmark::State& s) { s.counters["turn_deg_s"] = rate; });
}

void EngineOffGlide(benchmark::State& state) {
    Scenario(state, [](Field& f) {
        f.TakeOff();
        f.Seconds(20);
        f.Controls(1, 0, 0);
        f.Seconds(15);
        // Only the engine flag changes and the thrust input stays at 1. The flag holds because the
        // field has the engine component switched off.
        f.aircraft->isEngineStarted = false;
        f.Seconds(40);
    }, [](Field& f, benchmark::State& s) { s.counters["sink_rate_m_s"] = -f.body->velocity().y; });
}

void TaxiAndBrake(benchmark::State& state) {
    static float distance = 0, noseRpm = 0, from = 0;
    Scenario(state, [](Field& f) {
        f.Controls(0.5f, 0, 0);
        f.Seconds(20);
        from = f.body->velocity().Magnitude();
        f.Controls(0, 0, 0);
        f.aircraft->Brake(1);
        float z0 = f.aircraft->transform()->position().z;
        // Ends below 0.05 m/s or after 600 frames, 10 s; the result is not checked, so the
        // distance is taken either way.
        f.rt->StepUntil([&] { return f.body->velocity().Magnitude() < 0.05f; }, 10 * 60, Frame);
        distance = f.aircraft->transform()->position().z - z0;
        // Read at the moment of the stop, before the last 5 s, which add to the simulated and the
        // timed seconds but not to these figures.
        noseRpm = f.aircraft->wheels[0]->rpm();
        f.Seconds(5);
    }, [](Field&, benchmark::State& s) {
        s.counters["brake_from_m_s"] = from;
        s.counters["stop_distance_m"] = distance;
        s.counters["nose_wheel_rpm"] = noseRpm;
    });
}

BENCHMARK(TakeOffAndClimb)->Unit(benchmark::kMillisecond);
BENCHMARK(Turn)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineOffGlide)->Unit(benchmark::kMillisecond);
BENCHMARK(TaxiAndBrake)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

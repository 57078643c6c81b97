#pragma once
// The flight test field with its Cessna, flown directly: the controllable and the engine are switched off, or
// they would reset the thrust input and the engine flag every frame. Shared by the flight benchmarks.
#include <memory>

#include "engine/core/ContentLoader.h"
#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/aircraft/AircraftEngine.h"
#include "game/aircraft/AircraftInput.h"
#include "game/aircraft/AircraftPhysics.h"
#include "game/foundation/GlobalVariables.h"

namespace BenchSupport {

struct FlightField {
    std::unique_ptr<Engine::Runtime> rt;
    Foundation::AircraftPhysics* aircraft = nullptr;

    FlightField() {
        Engine::Log::SetStderrEnabled(false);
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
        rt->CreateScene("globals");
        rt->CreateGameObject("GlobalVariables")->AddComponent<Game::Core::GlobalVariables>();
        Engine::JsonFile file = Engine::ContentLoader::ReadJsonFile(rt->ContentPath("scenes/flight_test.json"));
        rt->LoadSceneFromJson(file.value, "flight_test");
        aircraft = Engine::FindObjectOfType<Foundation::AircraftPhysics>();
        aircraft->GetComponent<Game::Control::AircraftInput>()->SetEnabled(false);
        aircraft->GetComponent<Game::Control::AircraftEngine>()->SetEnabled(false);
        aircraft->isControlled = true;
        aircraft->isEngineStarted = true;
    }
};

}  // namespace BenchSupport

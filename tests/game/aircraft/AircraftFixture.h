/*
 * Gives tests a small world in which to check how input reaches whatever is being controlled. A
 * test builds one or more recording controllables and lets the code under test connect them to an
 * input reader; from then on the reader's events are appended to the controllable's vectors, until
 * Disconnect removes the subscriptions. Controllables may share one journal, which then shows the
 * order of connects and disconnects across them. The fixture owns the runtime, and the objects its
 * helpers return belong to that runtime, so tests hold plain pointers.
 */
#pragma once
// A headless runtime with a 1280x720 screen, a canvas, and a controllable that records what reaches it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/aircraft/InputReader.h"
#include "game/foundation/IControllable.h"

namespace AircraftTests {

// Logs connects and disconnects; while connected, records the hub's events.
class Recording : public Engine::Component, public Game::Control::IControllable {
public:
    // Optional and not owned: when null, nothing is journalled; otherwise the vector has to
    // outlive the calls to Connect and Disconnect.
    std::vector<std::string>* journal = nullptr;
    std::string label = "c";
    std::vector<float> thrust;
    std::vector<Engine::Vector2> yoke, movement, look;
    // Filled from Yoke3D, while look above is filled from CameraFreeLook.
    std::vector<Engine::Vector3> tilt;
    std::vector<bool> engine;
    std::vector<float> brake;
    int interactions = 0;
    bool connected = false;

    Engine::GameObject* self() const override { return gameObject(); }
    std::string name() const override { return label; }
    bool isConnected() const override { return connected; }
    // Changes the flag alone: no subscription is made or dropped, and the journal gets no entry.
    void SetIsConnected(bool value) override { connected = value; }
    bool IsUnlocked() const override { return true; }
    // Each subscription is keyed by this object, which is what lets Disconnect remove it. An event
    // added here needs its matching UnsubscribeAll there, or it would go on recording after a
    // disconnect.
    void Connect(Game::Input::InputReader* reader) override {
        if (journal) journal->push_back("connect " + label);
        connected = true;
        reader->Thrust.Subscribe(this, [this](float v) { thrust.push_back(v); });
        reader->Yoke.Subscribe(this, [this](Engine::Vector2 v) { yoke.push_back(v); });
        reader->Movement.Subscribe(this, [this](Engine::Vector2 v) { movement.push_back(v); });
        reader->CameraFreeLook.Subscribe(this, [this](Engine::Vector2 v) { look.push_back(v); });
        reader->Yoke3D.Subscribe(this, [this](Engine::Vector3 v) { tilt.push_back(v); });
        reader->EngineStateChanged.Subscribe(this, [this](bool v) { engine.push_back(v); });
        reader->Brake.Subscribe(this, [this](float v) { brake.push_back(v); });
        reader->VehicleInteraction.Subscribe(this, [this] { ++interactions; });
    }
    void Disconnect(Game::Input::InputReader* reader) override {
        if (journal) journal->push_back("disconnect " + label);
        connected = false;
        reader->Thrust.UnsubscribeAll(this);
        reader->Yoke.UnsubscribeAll(this);
        reader->Movement.UnsubscribeAll(this);
        reader->CameraFreeLook.UnsubscribeAll(this);
        reader->Yoke3D.UnsubscribeAll(this);
        reader->EngineStateChanged.UnsubscribeAll(this);
        reader->Brake.UnsubscribeAll(this);
        reader->VehicleInteraction.UnsubscribeAll(this);
    }
};

struct AircraftFixture : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Engine::Scene* scene = rt.CreateScene("game");
    Engine::GameObject* canvas = nullptr;

    AircraftFixture() {
        // The screen size is fixed before the canvas is created, so the canvas never sees another
        // one.
        rt.device().SetScreen(1280, 720, 96);
        canvas = rt.CreateGameObject("Canvas", scene);
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
    }

    Engine::InputState& input() { return rt.System<Engine::InputState>(); }

    // An object that is inactive while its components are added and set up; activate it afterwards.
    Engine::GameObject* Inactive(const std::string& name) {
        Engine::GameObject* go = rt.CreateGameObject(name, scene);
        go->SetActive(false);
        return go;
    }

    // Makes a UI child with the given position and size. Anchors and pivot stay as RectTransform
    // creates them, so a test that needs others sets them on the returned object.
    Engine::GameObject* Element(const std::string& name, Engine::GameObject* parent, Engine::Vector2 at,
                                Engine::Vector2 size) {
        Engine::GameObject* go = rt.CreateGameObject(name, scene);
        go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<Engine::RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return go;
    }

    // The label and journal are set after the component has been added, so nothing that happens
    // during AddComponent is journalled.
    Recording* MakeControllable(const std::string& label, std::vector<std::string>* journal) {
        auto* c = rt.CreateGameObject(label, scene)->AddComponent<Recording>();
        c->label = label;
        c->journal = journal;
        return c;
    }
};

}  // namespace AircraftTests

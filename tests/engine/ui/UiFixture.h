/*
 * Gives UI tests a fresh runtime, scene and screen for each test. A test makes a canvas, hangs
 * elements under it, then either runs Layout on ui() and reads rectangles, or queues input and
 * steps frames.
 */
#pragma once
// A headless runtime with a 1280x720 screen and helpers to build canvases and elements.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace UiTests {

struct UiFixture : ::testing::Test {
    // Must stay declared before scene, whose initialiser uses it. Project loading is off, so no
    // project files are needed.
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    Engine::Scene* scene = rt.CreateScene("ui");

    // Puts the screen centre at (640, 360), the point many tests press. It runs before the members
    // of derived fixtures, such as their canvas, are built.
    UiFixture() { rt.device().SetScreen(1280, 720, 96); }

    Engine::InputState& input() { return rt.System<Engine::InputState>(); }
    Engine::UISystem& ui() { return rt.System<Engine::UISystem>(); }

    Engine::GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
        Engine::GameObject* go = rt.CreateGameObject(name, scene);
        go->AddComponent<Engine::RectTransform>();
        auto* c = go->AddComponent<Engine::Canvas>();
        c->sortingOrder = order;
        return go;
    }

    // A centred element of the given size at `position` from its parent's centre.
    Engine::GameObject* MakeElement(const std::string& name, Engine::GameObject* parent, Engine::Vector2 position,
                                    Engine::Vector2 size) {
        Engine::GameObject* go = rt.CreateGameObject(name, scene);
        go->transform()->SetParent(parent->transform(), false);
        auto* r = go->AddComponent<Engine::RectTransform>();
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return go;
    }

    Engine::GameObject* MakeImage(const std::string& name, Engine::GameObject* parent, Engine::Vector2 position,
                                  Engine::Vector2 size) {
        Engine::GameObject* go = MakeElement(name, parent, position, size);
        go->AddComponent<Engine::Image>();
        return go;
    }

    // Screen point of an element's centre.
    static Engine::Vector2 Centre(Engine::GameObject* go) {
        return go->GetComponent<Engine::RectTransform>()->ScreenRect().center();
    }

    // Press and lift are queued together and delivered one frame apart, so two frames are stepped
    // and the click has happened by the time this returns.
    void Tap(int finger, Engine::Vector2 at) {
        input().TouchDown(finger, at);
        input().TouchUp(finger);
        rt.StepFrames(2);
    }
};

// Compares field by field within 1e-3, which absorbs float rounding in layout; the label names the
// field that is off.
inline void ExpectRect(const Engine::Rect& actual, const Engine::Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << "width";
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << "height";
}

}  // namespace UiTests

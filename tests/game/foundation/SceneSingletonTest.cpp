/*
 * Checks how the three kinds of scene singleton find, create, keep and give up their instance. One
 * small component per kind is registered with the type system, so that it can be added in code or
 * loaded from JSON scenes. The tests then ask the accessors for the instance before and after
 * scenes are unloaded or objects destroyed, stepping the runtime in between because both take
 * effect only as frames run.
 */
#include <gtest/gtest.h>

#include "engine/core/Finds.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistration.h"
#include "game/foundation/SceneSingleton.h"

namespace {

class Widget : public Foundation::SceneSingleton<Widget> {
public:
    // The default of 7 marks a newly created widget. The survivor test loads one with 3, so the
    // value tells which of the two the accessor returned.
    int size = 7;
    Engine::Ref<Engine::GameObject> target;
};

class Marker : public Foundation::DestroyableSceneSingleton<Marker> {};

class Clock : public Foundation::NonCreativeSceneSingleton<Clock> {};

class Other : public Engine::Component {};

}  // namespace

// The registered name also becomes the name of the object made for a missing instance, and two
// tests look for it.
AERO_TYPE(Widget, "Tests.Foundation.Widget", Engine::Component) {
    t.Field("size", &Widget::size);
    t.Field("target", &Widget::target);
}
AERO_TYPE(Marker, "Tests.Foundation.Marker", Engine::Component) {}
AERO_TYPE(Clock, "Tests.Foundation.Clock", Engine::Component) {}
AERO_TYPE(Other, "Tests.Foundation.Other", Engine::Component) {}

namespace {

struct SingletonTest : ::testing::Test {
    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
};

TEST_F(SingletonTest, MissingInstanceIsCreatedOnAnObjectNamedByTheType) {
    rt.CreateScene("main");
    Widget* w = Widget::Instance();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->gameObject()->GetName(), "Tests.Foundation.Widget");
    EXPECT_EQ(w->size, 7);
    EXPECT_FALSE(w->target);
    EXPECT_EQ(Widget::Instance(), w);
    // It survives scene loads.
    EXPECT_EQ(w->gameObject()->scene(), rt.survivorScene());
}

TEST_F(SingletonTest, DuplicateLosesOnlyItsComponent) {
    Engine::Scene* a = rt.CreateScene("a");
    Engine::GameObject* first = rt.CreateGameObject("first", a);
    Widget* kept = first->AddComponent<Widget>();
    Engine::GameObject* second = rt.CreateGameObject("second", a);
    second->AddComponent<Other>();
    Widget* duplicate = second->AddComponent<Widget>();
    // No frame runs between adding the duplicate and this check, so the component is already gone
    // when AddComponent returns. The raw pointer serves only to make the reference.
    Engine::Ref<Widget> dupRef(duplicate);
    EXPECT_FALSE(dupRef);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_NE(second->GetComponent<Other>(), nullptr);
    EXPECT_EQ(Widget::Instance(), kept);
}

TEST_F(SingletonTest, SurvivorOutlivesItsSceneAndAccessorRefindsAfterDestroy) {
    // This scene stays loaded, so a scene remains when the level is unloaded.
    rt.CreateScene("base");
    Engine::JsonValue doc = Engine::JsonValue::parse(R"({"objects":[{"id":"w","name":"W","components":[{"type":"Tests.Foundation.Widget","fields":{"size":3}}]}]})");
    Engine::Scene* scene = rt.LoadSceneFromJson(doc, "level", 5);
    ASSERT_NE(scene, nullptr);
    Widget* w = Widget::Instance();
    EXPECT_EQ(w->size, 3);
    rt.UnloadSceneAsync(scene);
    rt.StepFrames(2);
    EXPECT_EQ(Widget::Instance(), w);

    Engine::Object::Destroy(w->gameObject());
    rt.Step();
    Widget* again = Widget::Instance();
    ASSERT_NE(again, nullptr);
    // A size of 7 and not 3 shows that a fresh widget was made after the loaded one was destroyed.
    EXPECT_EQ(again->size, 7);
}

TEST_F(SingletonTest, DestroyableEndsWithItsSceneAndIsReplaced) {
    rt.CreateScene("base");
    Engine::JsonValue doc = Engine::JsonValue::parse(R"({"objects":[{"name":"Env","components":[{"type":"Tests.Foundation.Marker"}]}]})");
    Engine::Scene* scene = rt.LoadSceneFromJson(doc, "environment", 1);
    Marker* m = Marker::Instance();
    EXPECT_EQ(m->gameObject()->scene(), scene);
    rt.UnloadSceneAsync(scene);
    rt.StepFrames(2);
    Marker* next = Marker::Instance();
    ASSERT_NE(next, nullptr);
    // Names are compared and not pointers: the old marker no longer exists, and a new one could be
    // placed at the same address.
    EXPECT_NE(next->gameObject()->GetName(), "Env");
}

TEST_F(SingletonTest, NonCreativeFindsButNeverCreates) {
    rt.CreateScene("base");
    EXPECT_EQ(Clock::Instance(), nullptr);
    // Searches the scenes directly, to show that the call above left no instance behind.
    EXPECT_EQ(Engine::FindObjectOfType<Clock>(true), nullptr);
    Engine::GameObject* go = rt.CreateGameObject("clock");
    Clock* c = go->AddComponent<Clock>();
    EXPECT_EQ(Clock::Instance(), c);
}

TEST_F(SingletonTest, FindInstanceNeverCreates) {
    rt.CreateScene("base");
    EXPECT_EQ(Widget::FindInstance(), nullptr);
    // An instance created by mistake would sit on an object of this name.
    EXPECT_EQ(Engine::GameObject::Find("Tests.Foundation.Widget"), nullptr);
}

}  // namespace

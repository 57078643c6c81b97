/*
 * Drives scene events through a real runtime: a small scene is built as JSON and loaded, the
 * component callbacks are called by hand or frames are stepped, and the resulting calls are
 * compared with what is expected. CallLog is the target that the scene data binds to by operation
 * name, and it writes to one static list that the fixture empties for each test. Calls authored in
 * the data and listeners added at run time both appear, and several tests turn on how differently
 * the two are treated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistration.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/foundation/EventChannel.h"
#include "game/foundation/EventSubscriber.h"
#include "game/foundation/OnCharacterControllerGrounded.h"
#include "game/foundation/OnDestroyEvent.h"
#include "game/foundation/OnDisableEvent.h"
#include "game/foundation/OnEnableEvent.h"
#include "game/foundation/OnTriggerEnterEvent.h"
#include "game/foundation/OnTriggerExitEvent.h"
#include "game/foundation/OnTriggerStayEvent.h"
#include "game/foundation/OnVisiblityChangedBroadcaster.h"

namespace {

// Notes every bound call it receives, with the arguments it was passed.
class CallLog : public Engine::Component {
public:
    // The list is static, so it outlives the log object and its scene. Lines from an earlier load
    // or test stay in it until something clears it.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    void Plain() { Lines().push_back("plain"); }
    void Tagged(const std::string& tag) { Lines().push_back(tag); }
    // A null argument is written as "object:none", so a missing object shows up as a text mismatch
    // and not as a crash inside the callback.
    void Object(Engine::GameObject* go) { Lines().push_back("object:" + (go ? go->GetName() : std::string("none"))); }
    // Prints the name of the object that owns the collider, because the tests tell visitors apart
    // by object name.
    void Collider(Engine::Collider* c) { Lines().push_back("collider:" + (c ? c->gameObject()->GetName() : std::string("none"))); }
    void Both(Engine::GameObject* go, Engine::Collider* c) {
        Lines().push_back("both:" + (go ? go->GetName() : std::string("none")) + "," +
                          (c ? c->gameObject()->GetName() : std::string("none")));
    }
};

}  // namespace

// These operation names are the strings that the scene data puts in "op" and that a PersistentCall
// puts in its operation. A rename here has to be made there too.
AERO_TYPE(CallLog, "Tests.SceneEvents.CallLog", Engine::Component) {
    t.Operation("Plain", &CallLog::Plain);
    t.Operation("Tagged", &CallLog::Tagged);
    t.Operation("Object", &CallLog::Object);
    t.Operation("Collider", &CallLog::Collider);
    t.Operation("Both", &CallLog::Both);
}

namespace {

using Foundation::ObjectEvent;

class SceneEventsTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so only what is logged after the runtime has
    // started is kept off stderr. The destructor turns the output back on for the tests that
    // follow.
    SceneEventsTest() {
        Engine::Log::SetStderrEnabled(false);
        CallLog::Lines().clear();
    }
    ~SceneEventsTest() override { Engine::Log::SetStderrEnabled(true); }

    Engine::Runtime rt{[] {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        return o;
    }()};
    // A reference to CallLog's own list and not a copy, so clearing it in a test empties what the
    // bound calls write to.
    std::vector<std::string>& lines = CallLog::Lines();
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    // Members are destroyed in reverse order, so this handle goes before the fixture's sink
    // pointer and before the runtime.
    Engine::Log::SinkHandle sinkHandle{sink};

    // A scene with a log object and one object "Zone" carrying a component of `type` whose OnNotify calls Plain.
    Engine::Scene* Load(const std::string& type, nlohmann::json extraFields = nlohmann::json::object()) {
        // The target's "ref" is matched with the id "log" given below, not with the object's name
        // "Log". Since update() overwrites equal keys, passing "OnNotify" in extraFields would
        // replace the Plain call.
        nlohmann::json fields = {{"OnNotify", {{{"target", {{"ref", "log"}, {"type", "Tests.SceneEvents.CallLog"}}}, {"op", "Plain"}}}}};
        fields.update(extraFields);
        nlohmann::json scene = {
            {"objects",
             {{{"id", "log"}, {"name", "Log"}, {"components", {{{"type", "Tests.SceneEvents.CallLog"}}}}},
              {{"id", "zone"}, {"name", "Zone"}, {"components", {{{"type", type}, {"fields", fields}}}}}}}};
        Engine::Scene* s = rt.LoadSceneFromJson(scene, "events.json");
        std::string errors;
        // The text gathered here is printed only if the load gave no scene, so that the failure
        // shows its reason.
        for (const auto& r : sink->Records()) errors += r.text + "\n";
        EXPECT_NE(s, nullptr) << errors;
        // The set-up already includes one frame. For an enable event this means that loading has
        // fired it once before the test acts.
        rt.Step();
        return s;
    }
    template <typename T>
    T* Zone() {
        // Gives null when there is no "Zone" or when it lacks the component. The tests use the
        // result unchecked, so Load has to come first.
        Engine::GameObject* zone = Engine::GameObject::Find("Zone");
        return zone != nullptr ? zone->GetComponent<T>() : nullptr;
    }

    // The name given here is what later appears in the log lines, as in "collider:Pilot".
    Engine::Collider* Visitor(const std::string& name, int layer = 0) {
        Engine::GameObject* go = rt.CreateGameObject(name);
        go->SetLayer(layer);
        return go->AddComponent<Engine::BoxCollider>();
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};

TEST_F(SceneEventsTest, ConsumableTriggersFireOnceAndLayerTwoNeverCounts) {
    Load("Foundation.OnTriggerEnterEvent", {{"consumable", true}});
    auto* enter = Zone<Foundation::OnTriggerEnterEvent>();
    // The layer 2 contact has to come first. After the pilot's contact the trigger would be used
    // up, and its silence would say nothing about layers.
    Engine::Collider* helper = Visitor("Helper", 2);
    Engine::Collider* pilot = Visitor("Pilot");

    enter->OnTriggerEnter(helper);
    EXPECT_EQ(Count("plain"), 0);
    EXPECT_FALSE(enter->isConsumed) << "a contact on layer 2 must not use the trigger up";
    enter->OnTriggerEnter(pilot);
    enter->OnTriggerEnter(pilot);
    EXPECT_EQ(Count("plain"), 1);
    EXPECT_TRUE(enter->isConsumed);
}

TEST_F(SceneEventsTest, EnterAndExitOnOneVolumeAreConsumedApart) {
    Load("Foundation.OnTriggerEnterEvent", {{"consumable", true}});
    Engine::GameObject* zone = Engine::GameObject::Find("Zone");
    // Added at run time, this component has no authored calls. "plain" therefore counts only enter
    // firings and the lambda only exit firings.
    auto* exit = zone->AddComponent<Foundation::OnTriggerExitEvent>();
    exit->consumable = true;
    int exits = 0;
    exit->OnNotify.AddListener([&] { ++exits; });
    Engine::Collider* pilot = Visitor("Pilot");

    Zone<Foundation::OnTriggerEnterEvent>()->OnTriggerEnter(pilot);
    // The enter event on the same object has just been used up, so a flag shared between the two
    // components would already read true here.
    EXPECT_FALSE(exit->isConsumed);
    exit->OnTriggerExit(pilot);
    exit->OnTriggerExit(pilot);
    EXPECT_EQ(Count("plain"), 1);
    EXPECT_EQ(exits, 1);
}

TEST_F(SceneEventsTest, StayKeepsFiringUntilConsumed) {
    Load("Foundation.OnTriggerStayEvent", {{"consumable", true}});
    auto* stay = Zone<Foundation::OnTriggerStayEvent>();
    Engine::Collider* pilot = Visitor("Pilot");
    // Three contacts give three firings although consumable is set: unlike the enter event, firing
    // does not use a stay event up. Only the explicit Consume() below ends it.
    for (int i = 0; i < 3; ++i) stay->OnTriggerStay(pilot);
    EXPECT_EQ(Count("plain"), 3);
    EXPECT_FALSE(stay->isConsumed);
    stay->Consume();
    stay->OnTriggerStay(pilot);
    EXPECT_EQ(Count("plain"), 3);
}

TEST_F(SceneEventsTest, ContactRaisesTheFourNotificationsInOrderWithTheirArguments) {
    // With "dynamic" set, the call gets the arguments of the event itself. OnNotifyG passes the
    // object that owns the trigger, OnNotifyC the collider that touched it, and OnNotifyCG both,
    // object first.
    Load("Foundation.OnTriggerEnterEvent",
         {{"OnNotifyG", {{{"target", {{"ref", "log"}, {"type", "Tests.SceneEvents.CallLog"}}}, {"op", "Object"}, {"dynamic", true}}}},
          {"OnNotifyC", {{{"target", {{"ref", "log"}, {"type", "Tests.SceneEvents.CallLog"}}}, {"op", "Collider"}, {"dynamic", true}}}},
          {"OnNotifyCG", {{{"target", {{"ref", "log"}, {"type", "Tests.SceneEvents.CallLog"}}}, {"op", "Both"}, {"dynamic", true}}}}});
    Zone<Foundation::OnTriggerEnterEvent>()->OnTriggerEnter(Visitor("Pilot"));
    // Comparing the whole list checks the order and that nothing else was logged.
    EXPECT_EQ(lines, (std::vector<std::string>{"plain", "object:Zone", "collider:Pilot", "both:Zone,Pilot"}));
}

TEST_F(SceneEventsTest, CallActionsAfterAFiring) {
    struct Case {
        // activeAfter is checked straight after the contact and aliveAfterFrame one step later.
        // The Destroy row still expects an active object at first, since the destruction takes
        // effect only when the frame runs.
        ObjectEvent::OnCallAction action;
        bool activeAfter;
        bool aliveAfterFrame;
    };
    const Case cases[] = {
        {ObjectEvent::OnCallAction::None, true, true},
        {ObjectEvent::OnCallAction::Disable, false, true},
        {ObjectEvent::OnCallAction::Destroy, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        // The action is given as a number here and by name in the Clear test, so both spellings of
        // the field get loaded.
        Engine::Scene* scene = Load("Foundation.OnTriggerEnterEvent", {{"onCallAction", static_cast<int>(c.action)}});
        Engine::GameObject* zone = Engine::GameObject::Find("Zone");
        // The handle turns false once the object is destroyed, while the raw pointer may no longer
        // be used after the step below.
        Engine::Ref<Engine::GameObject> handle(zone);
        zone->GetComponent<Foundation::OnTriggerEnterEvent>()->OnTriggerEnter(Visitor("Pilot"));
        EXPECT_EQ(zone->activeSelf(), c.activeAfter);
        rt.Step();
        EXPECT_EQ(static_cast<bool>(handle), c.aliveAfterFrame);
        // Each round must remove its scene, or the next Find("Zone") could return the object of
        // the round before. The step lets the asynchronous unload finish.
        rt.UnloadSceneAsync(scene);
        rt.Step();
    }
}

TEST_F(SceneEventsTest, ClearKeepsTheAuthoredCallsAndRunsOnce) {
    Load("Foundation.OnTriggerEnterEvent",
         {{"onCallAction", "Clear"}, {"OnNotifyC", {{{"target", {{"ref", "log"}, {"type", "Tests.SceneEvents.CallLog"}}}, {"op", "Collider"}, {"dynamic", true}}}}});
    auto* enter = Zone<Foundation::OnTriggerEnterEvent>();
    int runtimeCalls = 0, runtimeColliderCalls = 0;
    // Two contacts follow. The authored calls run both times, while this listener hears only the
    // first: it is gone by the second contact, which leaves the count at 1.
    enter->OnNotify.AddListener([&] { ++runtimeCalls; });
    enter->OnNotifyC.AddListener([&](Engine::Collider*) { ++runtimeColliderCalls; });
    Engine::Collider* pilot = Visitor("Pilot");

    enter->OnTriggerEnter(pilot);
    enter->OnTriggerEnter(pilot);
    EXPECT_EQ(Count("plain"), 2);
    EXPECT_EQ(Count("collider:Pilot"), 2);
    EXPECT_EQ(runtimeCalls, 1);
    // The collider event's run-time listener was added after the action, and Clear removed it before it ran.
    EXPECT_EQ(runtimeColliderCalls, 0);
    EXPECT_EQ(enter->OnNotify.ListenerCount(), 0u);
}

TEST_F(SceneEventsTest, EnableDisableAndDestroyMoments) {
    Engine::Scene* scene = Load("Foundation.OnDisableEvent");
    Engine::GameObject* zone = Engine::GameObject::Find("Zone");
    // Of these two switches only the one to inactive fires, so one line is expected.
    zone->SetActive(false);
    zone->SetActive(true);
    EXPECT_EQ(Count("plain"), 1);
    // The scene's own objects may go first at an unload; a listener from outside hears it.
    int unloadFirings = 0;
    zone->GetComponent<Foundation::OnDisableEvent>()->OnNotify.AddListener([&] { ++unloadFirings; });
    rt.UnloadSceneAsync(scene);
    rt.Step();
    EXPECT_EQ(unloadFirings, 1) << "unloading disables the component and fires it";

    // Lines from the first half, including any written during the unload, would spoil the exact
    // comparison at the end.
    lines.clear();
    // OnNotifyG is bound as well, yet the expected list holds only "plain": destruction raises the
    // notification without arguments and not the one that passes the object.
    Load("Foundation.OnDestroyEvent", {{"OnNotifyG", {{{"target", {{"ref", "log"}, {"type", "Tests.SceneEvents.CallLog"}}}, {"op", "Object"}, {"dynamic", true}}}}});
    Engine::Object::Destroy(Engine::GameObject::Find("Zone"));
    rt.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"plain"}));
}

TEST_F(SceneEventsTest, EnableEventFiresOnEveryEnablingOrOnceWhenConsumable) {
    for (bool consumable : {false, true}) {
        SCOPED_TRACE(consumable);
        // The second round would otherwise start with the three lines of the first.
        lines.clear();
        Engine::Scene* scene = Load("Foundation.OnEnableEvent", {{"consumable", consumable}});
        Engine::GameObject* zone = Engine::GameObject::Find("Zone");
        zone->SetActive(false);
        zone->SetActive(true);
        zone->SetActive(false);
        zone->SetActive(true);
        // Loading fires once and each of the two switches back on fires again, which makes 3. A
        // consumable event is used up by the load, so both later ones stay silent.
        EXPECT_EQ(Count("plain"), consumable ? 1 : 3);
        rt.UnloadSceneAsync(scene);
        rt.Step();
    }
}

TEST_F(SceneEventsTest, SubscriberForwardsItsChannelsUntilDestroyed) {
    // The container below holds a raw pointer to this channel, so the channel has to live until
    // the subscriber has been destroyed and has let go of it.
    auto channel = std::make_unique<Foundation::Events::EventChannel>();
    // Loaded for its "Log" object. The disable event on "Zone" adds no line, because nothing
    // switches that object off here.
    Load("Foundation.OnDisableEvent");
    Engine::GameObject* go = rt.CreateGameObject("Subscriber");
    auto* subscriber = go->AddComponent<Foundation::EventSubscriber>();
    Foundation::EventChannelContainer container;
    container.eventChannel = channel.get();
    for (const char* tag : {"first", "second"}) {
        // Builds by hand the kind of call that Load describes in JSON, but with a stored constant:
        // Tagged receives "first" or "second" as its argument.
        Engine::SceneEvent<> e;
        Engine::PersistentCall call;
        call.target = Engine::GameObject::Find("Log")->GetComponent<CallLog>();
        call.operation = "Tagged";
        call.constant = std::string(tag);
        e.persistent.push_back(call);
        container.events.push_back(e);
    }
    // push_back stores a copy, so the container must be complete by now; later changes to the
    // local one would not reach the subscriber.
    subscriber->events.push_back(container);
    // The events were filled in after AddComponent, so the subscriber needs this frame to hook up
    // to the channel before it is raised.
    rt.Step();

    channel->RaiseEvent();
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
    Engine::Object::Destroy(go);
    rt.Step();
    // A listener left behind would let a later raise call into a destroyed component.
    EXPECT_EQ(channel->OnNotify.ListenerCount(), 0u);
}

TEST_F(SceneEventsTest, GroundedFiresOncePerLandingAndNotAtStart) {
    // The box is 2 high and centred at y -1, which puts its upper face at y 0.
    rt.CreateGameObject("Ground")->AddComponent<Engine::BoxCollider>()->size = {100, 2, 100};
    Engine::GameObject::Find("Ground")->transform()->SetPosition({0, -1, 0});
    Engine::GameObject* pilot = rt.CreateGameObject("Pilot");
    pilot->transform()->SetPosition({0, 1.1f, 0});
    auto* cc = pilot->AddComponent<Engine::CharacterController>();
    rt.Step(0.02);
    cc->Move({0, -0.5f, 0});
    ASSERT_TRUE(cc->isGrounded());
    // Added only once the controller stands on the ground, so the first state it sees is a
    // grounded one. That must not count as a change.
    auto* landing = pilot->AddComponent<Foundation::OnCharacterControllerGrounded>();
    int landings = 0;
    landing->OnNotify.AddListener([&] { ++landings; });
    rt.StepFrames(3);
    EXPECT_EQ(landings, 0) << "standing at start is not a landing";

    // The step after the upward move lets the component see the controller in the air. Three
    // frames on the ground follow each descent, yet the count may rise by only one per jump.
    for (int jump = 1; jump <= 2; ++jump) {
        cc->Move({0, 2, 0});
        rt.Step();
        cc->Move({0, -3, 0});
        rt.StepFrames(3);
        EXPECT_EQ(landings, jump);
    }
}

TEST_F(SceneEventsTest, BroadcasterRaisesItsChannelBeforeItsListeners) {
    Engine::GameObject* camera = rt.CreateGameObject("Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Engine::Camera>();
    Engine::GameObject* mesh = rt.CreateGameObject("Marker");
    // In front of the camera, which stays at its default place. The later move to z -20 puts the
    // marker behind it and out of view.
    mesh->transform()->SetPosition({0, 0, 20});
    mesh->AddComponent<Engine::MeshFilter>()->primitive = Engine::PrimitiveType::Box;
    mesh->AddComponent<Engine::MeshRenderer>();
    auto* broadcaster = mesh->AddComponent<Foundation::OnVisiblityChangedBroadcaster>();
    Foundation::Events::EventChannel shown, hidden;
    broadcaster->onBecameVisible = &shown;
    broadcaster->onBecameInvisible = &hidden;
    // All four callbacks write to the same list, which is what makes the order between channel and
    // listener testable.
    shown.OnNotify.Subscribe([&] { lines.push_back("channel shown"); });
    hidden.OnNotify.Subscribe([&] { lines.push_back("channel hidden"); });
    broadcaster->_onBecameVisible.Subscribe([&] { lines.push_back("listener shown"); });
    broadcaster->_onBecameInvisible.Subscribe([&] { lines.push_back("listener hidden"); });

    rt.Step();
    mesh->transform()->SetPosition({0, 0, -20});
    rt.Step();
    EXPECT_EQ(lines, (std::vector<std::string>{"channel shown", "listener shown", "channel hidden", "listener hidden"}));
}

}  // namespace

/*
 * Checks who gets called, in what order and on which thread, for code events, events authored in a
 * scene, and the queue that brings work to the game thread. Listeners append to a list or to the
 * journal, and the tests compare the whole sequence, so an extra call fails as surely as a missing
 * one. Add and scene loading note hooks in the same journal, which is why it is cleared before the
 * part under test.
 */
#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/engine/core/CoreFixture.h"

using namespace Engine;
using namespace CoreTests;
using Lines = std::vector<std::string>;

namespace {

using EventTest = CoreFixture;

TEST_F(EventTest, RaiseRunsOnASnapshotSoChangesCountFromTheNextRaise) {
    Event<int> e;
    Lines calls;
    // Declared ahead of the first listener, which captures it by reference; the real token is
    // filled in below, before the first raise.
    EventToken b = 0;
    bool first = true;
    e.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        // The exchange limits the changes to the first call. Raise 1 still runs b and does not
        // reach the new c, giving a1, b1; raise 2 walks the changed list, giving a2, c2.
        if (std::exchange(first, false)) {
            e.Subscribe([&](int w) { calls.push_back("c" + std::to_string(w)); });
            e.Unsubscribe(b);
        }
    });
    b = e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    e.Raise(1);
    e.Raise(2);
    EXPECT_EQ(calls, (Lines{"a1", "b1", "a2", "c2"}));
}

TEST_F(EventTest, UnsubscribeRemovesTheLastMatchAndIgnoresUnknownOnes) {
    Recorder* x = Add("X");
    Recorder* y = Add("Y");
    Recorder* z = Add("Z");
    journal.lines.clear();
    Event<int> e;
    e.Subscribe(x, &Recorder::Hear);
    e.Subscribe(y, &Recorder::Hear);
    e.Subscribe(x, &Recorder::Hear);
    e.Raise(1);
    EXPECT_EQ(journal.lines, (Lines{"X.Hear(1)", "Y.Hear(1)", "X.Hear(1)"})) << "duplicates are called twice";

    journal.lines.clear();
    // The list is X, Y, X here, and taking the last match leaves X, Y; taking the first would
    // leave Y, X and fail the order below. The next two calls match nothing, since Z never
    // subscribed and Y did so with another member.
    e.Unsubscribe(x, &Recorder::Hear);
    e.Unsubscribe(z, &Recorder::Hear);
    e.Unsubscribe(y, &Recorder::MarkInt);
    e.Raise(2);
    EXPECT_EQ(journal.lines, (Lines{"X.Hear(2)", "Y.Hear(2)"}));

    journal.lines.clear();
    EventToken token = e.Subscribe(z, [&](int v) { journal.lines.push_back("lambda " + std::to_string(v)); });
    EXPECT_EQ(e.ListenerCount(), 3u);
    e.Unsubscribe(token);
    // The token is already spent, so this second call has to leave X and Y in place.
    e.Unsubscribe(token);
    e.Raise(3);
    EXPECT_EQ(journal.lines, (Lines{"X.Hear(3)", "Y.Hear(3)"}));
    e.Clear();
    EXPECT_FALSE(e.HasListeners());
}

TEST_F(EventTest, DeadListenersAreSkippedAndPruned) {
    Recorder* x = Add("X");
    Recorder* y = Add("Y");
    Event<int> e;
    Lines calls;
    e.Subscribe(x, &Recorder::Hear);
    // The lambda does not use Y, but passing Y as owner ties the subscription to Y's life.
    e.Subscribe(y, [&](int) { calls.push_back("owned by Y"); });
    e.Subscribe([&](int) { calls.push_back("static"); });
    // Weak pointers watch the life records without keeping them alive, so they can expire once the
    // last holder, a subscription included, lets go.
    std::weak_ptr<ObjectLife> xLife = x->Life();
    std::weak_ptr<ObjectLife> yLife = y->Life();
    Object::Destroy(x->gameObject());
    Object::Destroy(y);
    rt->Step();
    journal.lines.clear();

    // The dead listeners are already left out of the count before the raise prunes them.
    EXPECT_EQ(e.ListenerCount(), 1u);
    e.Raise(1);
    EXPECT_EQ(calls, (Lines{"static"}));
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_TRUE(xLife.expired() && yLife.expired()) << "the raise dropped the dead entries";
}

TEST_F(EventTest, AThrowingListenerEndsThatRaiseAndIsLogged) {
    Event<> e;
    int after = 0;
    e.Subscribe([] { throw std::runtime_error("listener boom"); });
    e.Subscribe([&] { ++after; });
    // The exception does not reach this caller: it ends up in the log, and the second listener is
    // not run.
    e.Raise();
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(Logged(LogLevel::Exception, "listener boom"));
}

TEST_F(EventTest, SceneEventRunsPersistentCallsFirstThenRuntimeListeners) {
    // E refers to objects that come later in the file, so the references must resolve across the
    // whole document. A reference with a type names a component, as Mark needs; the one to "u" has
    // none and names the object itself, as SetActive needs.
    JsonValue doc = JsonValue::parse(R"({"objects": [
        {"name": "E", "components": [{"type": "Tests.Recorder", "fields": {
            "onFire": [{"target": {"ref": "t", "type": "Tests.Recorder"}, "op": "Mark", "arg": "one"},
                       {"target": {"ref": "u"}, "op": "SetActive", "arg": false},
                       {"target": {"ref": "v", "type": "Tests.Recorder"}, "op": "Mark", "arg": "two"},
                       {"target": {"ref": "t", "type": "Tests.Recorder"}, "op": "SetEnabled", "arg": false}],
            "onValue": [{"target": {"ref": "t", "type": "Tests.Recorder"}, "op": "MarkInt", "dynamic": true}]}}]},
        {"id": "t", "name": "T", "components": [{"type": "Tests.Recorder"}]},
        {"id": "u", "name": "U", "components": [{"type": "Tests.Recorder"}]},
        {"id": "v", "name": "V", "components": [{"type": "Tests.Recorder"}]}
    ]})");
    ASSERT_NE(rt->LoadSceneFromJson(doc, "events.json"), nullptr);
    auto* e = GameObject::Find("E")->GetComponent<Recorder>();
    e->onFire.AddListener([this] { journal.lines.push_back("runtime"); });
    journal.lines.clear();

    e->onFire.Invoke();
    EXPECT_EQ(journal.lines, (Lines{"T.Mark(one)", "U.OnDisable", "V.Mark(two)", "T.OnDisable", "runtime"}));

    journal.lines.clear();
    e->onFire.RemoveAllListeners();
    EXPECT_EQ(e->onFire.PersistentCount(), 4u);
    // All four authored calls run again, but U is already inactive and T already disabled, so
    // those two change nothing and note no hook. T.Mark still runs, as a disabled component can be
    // the target of a call.
    e->onFire.Invoke();
    EXPECT_EQ(journal.lines, (Lines{"T.Mark(one)", "V.Mark(two)"})) << "remove-all keeps the authored calls";

    Object::Destroy(GameObject::Find("V"));
    rt->Step();
    journal.lines.clear();
    e->onFire.Invoke();
    // The authored entry is dynamic, so it passes on the 42 given here in place of a stored
    // argument.
    e->onValue.Invoke(42);
    EXPECT_EQ(journal.lines, (Lines{"T.Mark(one)", "T.MarkInt(42)"})) << "a dead target is skipped";
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

TEST_F(EventTest, DispatchQueueTakesActionsFromOtherThreadsInOrder) {
    DispatchQueue& queue = rt->dispatch();
    constexpr int Producers = 4;
    constexpr int PerProducer = 200;
    // A plain vector and a plain bool are enough for the results, as the actions run on the game
    // thread during Step; the counter below is atomic because the producer threads write it.
    std::vector<std::pair<int, int>> ran;
    std::atomic<int> offGameThread{0};
    bool allOnGameThread = true;
    std::vector<std::thread> producers;
    for (int p = 0; p < Producers; ++p)
        producers.emplace_back([&, p] {
            if (!queue.IsGameThread()) ++offGameThread;
            for (int i = 0; i < PerProducer; ++i)
                queue.Enqueue([&, p, i] {
                    allOnGameThread = allOnGameThread && queue.IsGameThread();
                    ran.emplace_back(p, i);
                });
        });
    for (auto& t : producers) t.join();
    EXPECT_EQ(offGameThread.load(), Producers);
    EXPECT_TRUE(queue.IsGameThread());
    EXPECT_EQ(queue.Pending(), static_cast<size_t>(Producers * PerProducer));

    rt->Step();
    ASSERT_EQ(ran.size(), static_cast<size_t>(Producers * PerProducer));
    EXPECT_TRUE(allOnGameThread);
    std::vector<int> next(Producers, 0);
    // Threads may interleave freely, so only the order within one producer is checked: its indices
    // must come as 0, 1, 2 and so on.
    for (auto [p, i] : ran) EXPECT_EQ(i, next[static_cast<size_t>(p)]++) << "FIFO per producer";

    // An action queued during a drain runs next frame; a throwing one is isolated.
    Lines calls;
    queue.Enqueue([&] {
        calls.push_back("first");
        queue.Enqueue([&] { calls.push_back("queued during the drain"); });
    });
    queue.Enqueue([] { throw std::runtime_error("action boom"); });
    queue.Enqueue([&] { calls.push_back("after the throw"); });
    rt->Step();
    EXPECT_EQ(calls, (Lines{"first", "after the throw"}));
    EXPECT_TRUE(Logged(LogLevel::Exception, "action boom"));
    rt->Step();
    EXPECT_EQ(calls, (Lines{"first", "after the throw", "queued during the drain"}));

    queue.Enqueue([&] { calls.push_back("never"); });
    queue.Enqueue([&] { calls.push_back("never"); });
    // Shutdown discards the two waiting actions instead of running them, so the count of calls
    // stays at three.
    rt->Shutdown();
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_TRUE(Logged(LogLevel::Info, "Dropped 2 queued actions"));
}

}  // namespace

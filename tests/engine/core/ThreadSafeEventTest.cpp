/*
 * Checks that ThreadSafeEvent keeps its listeners right when handles or owners remove them, when a
 * listener subscribes during a raise, and when several threads subscribe and unsubscribe while the
 * main one raises. A static event must also be empty once its runtime has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/StaticsRegistry.h"
#include "engine/core/ThreadSafeEvent.h"

namespace {


TEST(ThreadSafeEventTest, HandlesRemoveTheirListenerAndOwnersTakeTheirsAlong) {
    Engine::RuntimeOptions o;
    o.loadProject = false;
    Engine::Runtime rt{std::move(o)};
    rt.CreateScene("main");
    Engine::ThreadSafeEvent<int> event;
    std::vector<int> seen;
    Engine::EventToken first = event.Subscribe([&](int v) { seen.push_back(v); });
    Engine::GameObject* owner = rt.CreateGameObject("Owner");
    event.Subscribe(owner, [&](int v) { seen.push_back(v * 10); });
    event.Raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));
    event.Unsubscribe(first);
    event.Unsubscribe(first);  // an old handle is ignored
    // Removes the listener bound to the owner. The other one was already unsubscribed, so none is
    // left.
    Engine::Object::DestroyImmediate(owner);
    EXPECT_EQ(event.ListenerCount(), 0u);
    event.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));
}

TEST(ThreadSafeEventTest, AListenerAddedDuringARaiseCountsFromTheNext) {
    Engine::ThreadSafeEvent<> event;
    int late = 0;
    // Each raise adds one more inner listener. The first raise adds one without calling it; the
    // second calls that one and adds another, so late is 1 and not 2.
    event.Subscribe([&] { event.Subscribe([&] { ++late; }); });
    event.Raise();
    EXPECT_EQ(late, 0);
    event.Raise();
    EXPECT_EQ(late, 1);
}

TEST(ThreadSafeEventTest, SubscriptionsFromAWorkerDuringRaisesAreNeverLost) {
    Engine::ThreadSafeEvent<> event;
    std::atomic<int> calls{0};
    constexpr int Workers = 4;
    constexpr int PerWorker = 500;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Sized before the threads start, so each worker appends to a vector of its own and the outer
    // one never moves.
    std::vector<std::vector<Engine::EventToken>> tokens(Workers);
    for (int w = 0; w < Workers; ++w)
        threads.emplace_back([&, w] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < PerWorker; ++i) {
                tokens[w].push_back(event.Subscribe([&] { ++calls; }));
                // Every other one leaves again at once.
                if (i % 2 == 1) event.Unsubscribe(tokens[w].back());
            }
        });
    // The workers spin until this is set, so that their subscriptions overlap with the raises
    // below.
    go = true;
    for (int i = 0; i < 2000; ++i) event.Raise();
    for (auto& t : threads) t.join();
    // Each worker keeps the 250 listeners with even i, which makes 4 * 500 / 2 = 1000.
    EXPECT_EQ(event.ListenerCount(), static_cast<size_t>(Workers * PerWorker / 2));
    // How many calls the overlapping raises made depends on timing, so counting starts afresh once
    // the workers are done.
    calls = 0;
    event.Raise();
    EXPECT_EQ(calls, Workers * PerWorker / 2);
}

struct Tag {};

TEST(ThreadSafeEventTest, AStaticOneIsEmptiedWhenItsRuntimeEnds) {
    {
        Engine::RuntimeOptions o;
        o.loadProject = false;
        Engine::Runtime rt{std::move(o)};
        Engine::RuntimeStatic<Engine::ThreadSafeEvent<>, Tag>().Subscribe([] {});
        EXPECT_EQ((Engine::RuntimeStatic<Engine::ThreadSafeEvent<>, Tag>().ListenerCount()), 1u);
    }
    EXPECT_EQ((Engine::RuntimeStatic<Engine::ThreadSafeEvent<>, Tag>().ListenerCount()), 0u);
}

}  // namespace

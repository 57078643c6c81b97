/*
 * Checks that StaticsRegistry::ResetAll() empties statics obtained through RuntimeStatic and
 * restores a registered variable, while references taken earlier stay usable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/StaticsRegistry.h"

namespace Engine {
namespace {

struct FirstTag {};
struct SecondTag {};

int memberLike = 3;
// Runs during static initialization, when memberLike already holds 3. That is the value the reset
// brings back after the test has set it to 9.
[[maybe_unused]] const bool memberLikeReset = ResetWhenRuntimeEnds(memberLike);

TEST(RuntimeStaticTest, WhatARuntimeLeftInStaticsIsGoneWhenItEnds) {
    Event<>& first = RuntimeStatic<Event<>, FirstTag>();
    Event<>& second = RuntimeStatic<Event<>, SecondTag>();
    ASSERT_NE(&first, &second) << "a tag keeps statics of one type apart";
    int raised = 0;
    first.Subscribe([&] { ++raised; });
    std::vector<std::string>& list = RuntimeStatic<std::vector<std::string>, FirstTag>();
    list.push_back("sent");
    memberLike = 9;

    StaticsRegistry::ResetAll();

    // Callers keep the reference they took, so the event is emptied where it stands.
    EXPECT_EQ((&RuntimeStatic<Event<>, FirstTag>()), &first);
    first.Raise();
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(memberLike, 3);
}

}  // namespace
}  // namespace Engine

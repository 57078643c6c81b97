#pragma once
// A runtime without a project, with every log record captured for the test to inspect.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace TestSupport {

struct HeadlessRuntime : ::testing::Test {
    std::unique_ptr<Engine::Runtime> rt;
    std::shared_ptr<Engine::CapturingLogSink> sink = std::make_shared<Engine::CapturingLogSink>();
    Engine::Log::SinkHandle handle{sink};

    void SetUp() override {
        Engine::RuntimeOptions opts;
        opts.loadProject = false;
        rt = std::make_unique<Engine::Runtime>(std::move(opts));
    }
    size_t Warnings() const { return sink->Count(Engine::LogLevel::Warning); }
};

}  // namespace TestSupport

// build.json read at start-up: the project's settings are errors or sound values, and the clock steps with them.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    const std::filesystem::path& root = Fuzz::ScratchFolder();
    Fuzz::WriteFile(root / "build.json", data, size);
    Engine::RuntimeOptions options;
    options.contentRoot = root.string();
    try {
        Engine::Runtime runtime(std::move(options));
        const Engine::ProjectSettings& project = runtime.project();
        if (!(project.fixedStep >= Engine::ProjectSettings::MinFixedStep && project.fixedStep <= Engine::ProjectSettings::MaxFixedStep))
            abort();
        runtime.StepFrames(3, 0.25);
    } catch (const std::runtime_error&) {
        // A settings error: reported by the runtime's constructor, which is what start-up shows.
    }
    return 0;
}

// Content files as a scene and as a template: built, instantiated and stepped, never crashing.
#include <cstddef>
#include <cstdint>

#include "engine/core/AssetDatabase.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The fuzzer calls this function many times in one process, and a static initialiser runs only
    // on the first call. The comma expression turns logging off and yields true.
    static const bool quiet = (Engine::Log::SetStderrEnabled(false), true);
    (void)quiet;
    const std::filesystem::path& root = Fuzz::ScratchFolder();
    // The input may name itself or a second template as its "template".
    static const bool helper = [&] {
        const char other[] = R"({"objects": [{"id": "r", "name": "Other"}, {"name": "Kid", "parent": "r"}]})";
        // The size leaves out the terminating null, which is not part of the JSON.
        Fuzz::WriteFile(root / "other.json", reinterpret_cast<const uint8_t*>(other), sizeof other - 1);
        return true;
    }();
    (void)helper;
    Fuzz::WriteFile(root / "fuzz.json", data, size);

    Engine::RuntimeOptions options;
    options.contentRoot = root.string();
    options.loadProject = false;
    // A new runtime for each input, so objects made from one do not carry over to the next.
    Engine::Runtime runtime(std::move(options));

    // The cast gives null for anything that did not load as a template, and such input skips this
    // part.
    if (auto* tmpl = dynamic_cast<Engine::Template*>(runtime.assets().Load("fuzz.json")))
        if (tmpl->root() != nullptr) runtime.Instantiate(tmpl->root());
    // The same bytes again, now as a scene, in the runtime that may already hold the template's
    // instance.
    Engine::JsonParseResult parsed = Engine::Json::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsed.Ok()) {
        std::vector<std::string> errors;
        runtime.LoadSceneFromJson(*parsed.value, "scene.json", -1, &errors);
    }
    runtime.StepFrames(2, 1.0 / 60);
    return 0;
}

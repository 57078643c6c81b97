/*
 * Links the journaling components to the fixture's journal through one static pointer, and
 * registers them under names that scene files can use. The constructor sets the pointer before the
 * first runtime starts, Fresh swaps the runtime and empties journal and log, and the destructor
 * drops the runtime before it clears the pointer, so hooks fired in teardown still find a live
 * journal. Tests read the noted lines back through Calls.
 */
#include "tests/engine/core/CoreFixture.h"

#include <fstream>

#include "engine/core/TypeRegistration.h"

namespace CoreTests {

Journal* Recorder::journal = nullptr;

void Recorder::Note(const std::string& what) {
    if (journal == nullptr) return;
    std::string line = Label() + "." + what;
    // Stored before the action runs, so hooks that the action sets off land after this line: when
    // "A.Update" adds B, "B.Awake" follows it.
    journal->lines.push_back(line);
    // Called in place so a mutable action keeps its state; an action must not erase itself.
    auto it = journal->actions.find(line);
    if (it != journal->actions.end()) it->second(*this);
}

CoreFixture::CoreFixture() {
    Engine::Log::SetStderrEnabled(false);
    Recorder::journal = &journal;
    Fresh();
}

CoreFixture::~CoreFixture() {
    rt.reset();
    Recorder::journal = nullptr;
}

Engine::RuntimeOptions CoreFixture::DefaultOptions() {
    Engine::RuntimeOptions opts;
    opts.loadProject = false;
    return opts;
}

void CoreFixture::Fresh(Engine::RuntimeOptions options) {
    rt.reset();
    // Assigned in place, so Recorder::journal stays valid. This also wipes the lines noted by the
    // old runtime's teardown, and the old actions.
    journal = Journal{};
    log->Clear();
    rt = std::make_unique<Engine::Runtime>(std::move(options));
}

std::vector<std::string> CoreFixture::Calls(bool withFrameSteps) const {
    std::vector<std::string> out;
    for (auto& line : journal.lines) {
        // Module steps such as "system.EndFrame" match none of these endings and stay in the
        // result.
        bool frameStep = line.ends_with(".Update") || line.ends_with(".LateUpdate") || line.ends_with(".FixedUpdate");
        if (withFrameSteps || !frameStep) out.push_back(line);
    }
    return out;
}

// The runtime lets go of the folder before it is removed.
ProjectFixture::~ProjectFixture() { rt.reset(); }

void ProjectFixture::Write(const std::string& relative, const std::string& text) {
    std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so a runtime started next reads the
    // whole text.
    std::ofstream(path) << text;
}

void ProjectFixture::StartProject(const std::string& buildJson) {
    Write("build.json", buildJson);
    Engine::RuntimeOptions opts;
    opts.loadProject = true;
    opts.contentRoot = root.string();
    Fresh(std::move(opts));
}

}  // namespace CoreTests

using namespace CoreTests;

AERO_TYPE(CoreTests::Recorder, "Tests.Recorder", Engine::Component) {
    t.Field("label", &Recorder::label);
    t.Field("count", &Recorder::count);
    t.Field("speed", &Recorder::speed);
    t.Field("text", &Recorder::text);
    t.Field("list", &Recorder::list);
    t.Field("offset", &Recorder::offset);
    t.Field("target", &Recorder::target);
    t.Field("peer", &Recorder::peer);
    t.Field("other", &Recorder::other);
    t.Field("onFire", &Recorder::onFire);
    t.Field("onValue", &Recorder::onValue);
    t.Operation("Mark", &Recorder::Mark);
    t.Operation("MarkInt", &Recorder::MarkInt);
}
AERO_TYPE(CoreTests::Early, "Tests.Early", CoreTests::Recorder) {}
AERO_TYPE(CoreTests::Late, "Tests.Late", CoreTests::Recorder) {}
AERO_TYPE(CoreTests::EngineLike, "Tests.EngineLike", CoreTests::Recorder) {}
AERO_TYPE(CoreTests::Pinger, "Tests.Pinger", CoreTests::Recorder) {}
AERO_TYPE(CoreTests::Runner, "Tests.Runner", CoreTests::Recorder) {}

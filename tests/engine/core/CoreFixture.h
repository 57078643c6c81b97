#pragma once
// Test components that journal their hooks, and the fixture that owns a runtime and the journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Finds.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/Transform.h"
#include "tests/support/TempFolder.h"

namespace CoreTests {

class Recorder;

// Hook calls as "label.Hook", and actions run right after a given "label.Hook" is noted.
struct Journal {
    std::vector<std::string> lines;
    std::map<std::string, std::function<void(Recorder&)>> actions;
};

class Recorder : public Engine::Component {
public:
    static Journal* journal;

    // Authored fields.
    std::string label;  // empty: the object's name
    int count = 0;
    float speed = 1;
    std::string text;
    std::vector<int> list;
    Engine::Vector3 offset;
    Engine::Ref<Engine::GameObject> target;
    Engine::Ref<Recorder> peer;
    Engine::Ref<Engine::GameObject> other;
    Engine::SceneEvent<> onFire;
    Engine::SceneEvent<int> onValue;
    // Not registered: Instantiate leaves it at its default.
    int unregistered = 7;

    std::string Label() const { return label.empty() ? GetName() : label; }
    void Note(const std::string& what);

    // Operations bound from scene events, and a listener member.
    void Mark(std::string arg) { Note("Mark(" + arg + ")"); }
    void MarkInt(int value) { Note("MarkInt(" + std::to_string(value) + ")"); }
    void Hear(int value) { Note("Hear(" + std::to_string(value) + ")"); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool focused) override { Note(focused ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

// Registered with execution orders in the project tests.
class Early : public Recorder {};
class Late : public Recorder {};

// An engine-style component: creation, enable, disable and destroy, but no frame steps.
class EngineLike : public Recorder {
public:
    bool IsBehaviour() const override { return false; }
};

struct IPingable {
    virtual ~IPingable() = default;
    virtual int Ping() = 0;
};

class Pinger : public Recorder, public IPingable {
public:
    int Ping() override { return 1; }
};

// Sets a flag when destroyed, so a test sees a routine's frame being torn down.
struct ReleaseFlag {
    bool* released;
    ~ReleaseFlag() { *released = true; }
};

class Runner : public Recorder {
public:
    template <typename W>
    Engine::Routine WaitThen(W wait, int64_t* resumedAt) {
        co_await wait;
        *resumedAt = Engine::Time::frameCount();
    }
    template <typename W>
    Engine::Routine NoteAfter(W wait, std::string what) {
        co_await wait;
        Note(what);
    }
    Engine::Routine Forever(int* ticks, bool* released) {
        ReleaseFlag flag{released};
        for (;;) {
            co_await Engine::NextFrame();
            ++*ticks;
        }
    }
    Engine::Routine Inner(std::vector<std::string>* out) {
        co_await Engine::NextFrame();
        co_await Engine::NextFrame();
        out->push_back("inner done at " + std::to_string(Engine::Time::frameCount()));
    }
    Engine::Routine Outer(std::vector<std::string>* out) {
        out->push_back("outer start");
        co_await StartCoroutine(Inner(out));
        out->push_back("outer done at " + std::to_string(Engine::Time::frameCount()));
    }
    Engine::Routine Throws(bool* released) {
        ReleaseFlag flag{released};
        co_await Engine::NextFrame();
        throw std::runtime_error("routine boom");
    }
};

// Records the module steps of the frame loop into the journal.
class ProbeSystem : public Engine::RuntimeSystem {
public:
    explicit ProbeSystem(Engine::Runtime&) {}
    void BeginFrame() override { Write("system.BeginFrame"); }
    void FixedSimulate(float) override { Write("system.FixedSimulate"); }
    void Animate(float) override { Write("system.Animate"); }
    void EndFrame() override { Write("system.EndFrame"); }
    static void Write(const std::string& line) {
        if (Recorder::journal != nullptr) Recorder::journal->lines.push_back(line);
    }
};

class CoreFixture : public ::testing::Test {
public:
    CoreFixture();
    ~CoreFixture() override;

    // A fresh runtime and journal (tables run several cases in one test).
    void Fresh(Engine::RuntimeOptions options = DefaultOptions());
    static Engine::RuntimeOptions DefaultOptions();

    // A new object in the active scene (a scene "t" is made when none is loaded) with one T.
    template <typename T = Recorder>
    T* Add(const std::string& name, Engine::GameObject* parent = nullptr, bool active = true) {
        if (rt->activeScene() == nullptr) rt->CreateScene("t");
        Engine::GameObject* go = rt->CreateGameObject(name);
        if (parent != nullptr) go->transform()->SetParent(parent->transform(), false);
        go->SetActive(active);
        return go->AddComponent<T>();
    }
    // Journal lines, without the per-frame hooks unless asked.
    std::vector<std::string> Calls(bool withFrameSteps = false) const;
    bool Logged(Engine::LogLevel level, const std::string& fragment) const { return log->Contains(level, fragment); }

    std::unique_ptr<Engine::Runtime> rt;
    Journal journal;
    std::shared_ptr<Engine::CapturingLogSink> log = std::make_shared<Engine::CapturingLogSink>();

private:
    Engine::Log::SinkHandle sinkHandle{log};
};

// A fixture with a content folder of its own: build.json and scene files written by the test.
class ProjectFixture : public CoreFixture {
public:
    ~ProjectFixture() override;
    void Write(const std::string& relative, const std::string& text);
    // Writes build.json and starts a runtime that reads it.
    void StartProject(const std::string& buildJson);

    TestSupport::TempFolder folder;
    std::filesystem::path root = folder.Path();
};

}  // namespace CoreTests

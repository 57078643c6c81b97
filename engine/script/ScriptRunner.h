#pragma once
// Plays a line-based script of waits, input actions and checks against a running engine (scripted play and
// end-to-end checks); the format is described in docs/scripting.md.
//
// Drive it with Tick() once before each frame: actions inject input for the coming frame (or act on widgets
// at once), checks read the state the last frame left, waits hold the script for frames. A failed check, an
// expired wait or a missing object ends the run: Failed() is true and Message() names the file and line.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace Engine {

class Runtime;
class GameObject;

class ScriptRunner {
public:
    explicit ScriptRunner(Runtime& runtime);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Reads and checks the whole script; on a syntax error returns false with "file:line: what" in `error`.
    bool Load(const std::string& path, std::string& error);
    bool LoadText(const std::string& text, const std::string& name, std::string& error);

    // Runs commands until one waits for a frame (call once before each engine frame).
    void Tick();
    bool Finished() const { return state != State::Running; }
    bool Failed() const { return state == State::Failed; }
    // The failure ("file:line: command: why"), or a short summary once passed.
    const std::string& Message() const { return message; }
    // Script line of the command running now (0 before the first, or when finished).
    int currentLine() const;
    int framesRun() const { return frames; }

    // Frames a wait may take when the script gives no limit.
    int defaultFrameLimit = 600;

    // The save document the script's "# seed: FILE" header names (its path), stored before the run; empty for none.
    const std::string& seedFile() const { return seedPath; }
    // A "restart" line ran: the host ends the runtime, starts a new one on the same data folder and calls Rebind.
    bool RestartRequested() const { return restartRequested; }
    void Rebind(Runtime& next);

    // "Root/Child/Grandchild": a root object of any loaded scene, then children by name (inactive ones too).
    static GameObject* FindByPath(Runtime& runtime, const std::string& path);

private:
    struct Command;
    enum class State { Running, Passed, Failed };
    enum class Step { Done, Wait, Fail };
    class LogTap;

    Step Run(Command& c);
    Step Steer(Command& c, int limit);
    bool Fail(const Command& c, const std::string& why);
    Vector2 WidgetPoint(GameObject* go) const;
    int FreeFinger() const;
    void TrackFinger(int finger, bool down, Vector2 position);

    Runtime* runtime;
    std::string fileName;
    std::string seedPath;
    bool restartRequested = false;
    std::vector<Command> commands;
    size_t pc = 0;
    State state = State::Running;
    std::string message;
    int frames = 0;
    std::shared_ptr<LogTap> tap;
    std::vector<std::pair<int, Vector2>> fingersDown;
    // The sdk.log line the last sdklog check matched (0: none yet).
    int sdkLogLine = 0;
};

}  // namespace Engine

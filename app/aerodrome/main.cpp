// The game executable: headless or windowed runs of the authored content.
// Exit status: 0 a run that ended well, 2 a command line that cannot be run as given (an unknown option, a
// bad value, a file or folder it names that cannot be used), 1 a run that failed.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/backend/WindowBackend.h"
#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/UrlOpener.h"
#include "engine/core/SettingsStore.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceProfile.h"
#include "engine/io/Folders.h"
#include "engine/io/SqliteSettingsStore.h"
#include "engine/script/ScriptRunner.h"

namespace {

// One command line becomes one run of the game. The arguments, data folder, device profile, scene
// name and script are checked before the first frame, and a mistake there ends with status 2. The
// loop then paces frames by the wall clock or in virtual time, ticks the script ahead of each
// step, and ends at the frame limit, when the window stops, when the script finishes or when the
// game quits. A restart replaces runtime and window while the script, the device profile and the
// data folder carry over. Afterwards the script's outcome sets the status, and the screenshot is
// saved before the runtime shuts down.
struct Arguments {
    bool headless = false;
    bool realtime = false;
    // Negative means no limit. Parse refuses negative input, so only this default has that
    // meaning; --frames 0 loads the scene and steps no frame.
    long frames = -1;
    // An empty string in this and the following fields means the option was not given, so passing
    // an empty value acts as if the option were absent.
    std::string dataDir;
    std::string contentDir;
    std::string script;
    std::string screenshot;
    std::string device;
    std::string scene;
};

void PrintUsage() {
    std::fputs(
        "usage: aerodrome [--headless] [--data-dir DIR] [--frames N] [--realtime] [--script FILE]\n"
        "                 [--screenshot FILE] [--device FILE] [--content DIR] [--scene NAME]\n",
        stderr);
}

// Stops at the first bad argument, having printed the reason, so the caller only has to return the
// status. An option given twice keeps its last value.
bool Parse(int argc, char** argv, Arguments& args) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. It is taken as it stands, even with leading dashes: "--script --headless" names
        // a script called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "aerodrome: %s needs a value\n", a.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") args.headless = true;
        else if (a == "--realtime") args.realtime = true;
        else if (a == "--data-dir") { if (!value(args.dataDir)) return false; }
        else if (a == "--content") { if (!value(args.contentDir)) return false; }
        else if (a == "--script") { if (!value(args.script)) return false; }
        else if (a == "--screenshot") { if (!value(args.screenshot)) return false; }
        else if (a == "--device") { if (!value(args.device)) return false; }
        else if (a == "--scene") { if (!value(args.scene)) return false; }
        else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            args.frames = std::strtol(v.c_str(), &end, 10);
            // An input without digits leaves end at the start, "12x" leaves it on the x, and "-5"
            // converts in full but is below zero; all three are refused.
            if (end == v.c_str() || *end != '\0' || args.frames < 0) {
                std::fprintf(stderr, "aerodrome: --frames needs a whole number, got '%s'\n", v.c_str());
                return false;
            }
        } else if (a == "--help" || a == "-h") {
            // Help exits at once with status 0, whatever follows it; a bad option placed before it
            // is reported instead.
            PrintUsage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "aerodrome: unknown option '%s'\n", a.c_str());
            PrintUsage();
            return false;
        }
    }
    return true;
}

constexpr int UsageError = 2;
constexpr int RunFailure = 1;

// The size test has to come first, because the unsigned subtraction would wrap for a text shorter
// than the tail. For "shot.png" and ".png" the comparison starts at 8 - 4 = 4. Case counts, so
// "SHOT.PNG" does not match.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The screenshot is written when the run ends: find out now whether it can be, not after a long run.
bool ScreenshotWritable(const std::string& path, std::string& error) {
    // This runs outside main's try block, so the filesystem calls use the overloads that take an
    // error code and do not throw for file errors.
    std::error_code ec;
    // Looked up before the probe, which creates a missing file; afterwards the two cases could not
    // be told apart.
    bool existed = std::filesystem::exists(path, ec);
    if (existed && std::filesystem::is_directory(path, ec)) {
        error = "it is a folder";
        return false;
    }
    {
        // Append mode leaves the contents of an existing file alone, where plain output mode would
        // empty it. The inner block closes the stream before the file may be removed.
        std::ofstream probe(path, std::ios::app | std::ios::binary);
        if (!probe) {
            error = std::strerror(errno);
            return false;
        }
    }
    // A run that fails later leaves no empty file behind, while an earlier screenshot is kept.
    if (!existed) std::filesystem::remove(path, ec);
    return true;
}

// Stores a save document (a JSON object, members as stored) under the save key before the game reads it.
bool SeedSave(const std::string& path, Engine::SettingsStore& store, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With the last argument false, a syntax error gives a discarded value instead of an
    // exception. An empty file ends up there too.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // What is stored is the document written out again, not the file's bytes: compact, with the
    // keys in sorted order.
    store.SetString("LocalGameData", doc.dump());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments args;
    if (!Parse(argc, argv, args)) return UsageError;
    if (!args.screenshot.empty()) {
        // The picture is taken by the window backend, which a headless run never creates.
        if (args.headless) {
            std::fputs("aerodrome: --screenshot needs a window; drop --headless\n", stderr);
            return UsageError;
        }
        if (!EndsWith(args.screenshot, ".png")) {
            std::fprintf(stderr, "aerodrome: --screenshot writes a PNG file; name it with .png, not '%s'\n",
                         args.screenshot.c_str());
            return UsageError;
        }
        std::string error;
        if (!ScreenshotWritable(args.screenshot, error)) {
            std::fprintf(stderr, "aerodrome: cannot write the screenshot %s: %s\n", args.screenshot.c_str(), error.c_str());
            return UsageError;
        }
    }
    try {
        auto folders = std::make_unique<Engine::Folders>();
        if (!args.dataDir.empty()) folders->SetDataFolder(args.dataDir);
        if (!args.contentDir.empty()) folders->SetContentRoot(args.contentDir);
        // From here on dataDir is the single source for the data folder: each runtime gets its
        // store and folders from it, so a restarted game finds what the previous one saved.
        std::filesystem::path dataDir = folders->DataFolder();
        std::error_code ec;
        // A folder that already exists is no error here.
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            std::fprintf(stderr, "aerodrome: cannot create the data folder %s: %s\n", dataDir.string().c_str(), ec.message().c_str());
            return UsageError;
        }
        folders->SetDataFolder(dataDir);
        std::optional<Engine::DeviceProfile> profile;
        if (!args.device.empty()) {
            Engine::DeviceProfileResult loaded = Engine::DeviceProfile::FromFile(args.device);
            if (!loaded.Ok()) {
                std::fprintf(stderr, "aerodrome: device profile %s: %s\n", args.device.c_str(), loaded.error.c_str());
                return UsageError;
            }
            // Copied out of the load result, which ends with this block, because each restart
            // applies the profile again.
            profile = *loaded.profile;
        }
        // A restart ends the runtime and starts a new one on the same folders, store and device.
        auto makeRuntime = [&] {
            // The options own their store, folders and device and are moved into the runtime, so
            // each call has to build new ones.
            Engine::RuntimeOptions options;
            options.settings = std::make_unique<Engine::SqliteSettingsStore>(dataDir);
            auto runFolders = std::make_unique<Engine::Folders>();
            runFolders->SetDataFolder(dataDir);
            if (!args.contentDir.empty()) runFolders->SetContentRoot(args.contentDir);
            options.folders = std::move(runFolders);
            auto device = std::make_unique<Engine::DeviceInfo>();
            if (profile) device->ApplyProfile(*profile);
            options.device = std::move(device);
            // main loads the scene itself, once the window, the script and the seeded save are in
            // place. Loading it here would start the game before the seed is stored.
            options.loadFirstScene = false;
            return std::make_unique<Engine::Runtime>(std::move(options));
        };
        std::unique_ptr<Engine::Runtime> runtimeHolder = makeRuntime();
        // Valid only until the first restart, which destroys this runtime; the loop goes through
        // runtimeHolder instead.
        Engine::Runtime& first = *runtimeHolder;
        int firstScene = 0;
        if (!args.scene.empty()) {
            // The scene list belongs to the runtime's project, so a wrong name can only be found
            // once a runtime exists.
            const Engine::SceneEntry* entry = first.project().SceneByName(args.scene);
            if (entry == nullptr) {
                std::string names;
                for (const Engine::SceneEntry& e : first.project().scenes) names += (names.empty() ? "" : ", ") + e.name;
                std::fprintf(stderr, "aerodrome: no scene named '%s' in build.json; the scenes are: %s\n",
                             args.scene.c_str(), names.empty() ? "(none)" : names.c_str());
                return UsageError;
            }
            firstScene = entry->buildIndex;
        }
        // Declared after runtimeHolder, so on leaving the block the window is destroyed before the
        // runtime it was created for.
        std::unique_ptr<Engine::WindowBackend> window;
        // Headless counts as success and leaves window null, and the loop tests that pointer to
        // tell the two modes apart.
        auto openWindow = [&](Engine::Runtime& rt) {
            if (args.headless) return true;
            std::string error;
            window = Engine::WindowBackend::Create(rt, Engine::WindowOptions{}, error);
            if (!window) std::fprintf(stderr, "aerodrome: %s\n", error.c_str());
            // Links leave the game for the desktop's browser or store only when a person is in front of it.
            else Engine::UrlOpener::SetLauncher(&Engine::UrlOpener::LaunchDesktopOpener);
            return window != nullptr;
        };
        if (!openWindow(first)) return RunFailure;
        std::unique_ptr<Engine::ScriptRunner> script;
        if (!args.script.empty()) {
            script = std::make_unique<Engine::ScriptRunner>(first);
            std::string error;
            if (!script->Load(args.script, error)) {
                std::fprintf(stderr, "aerodrome: %s\n", error.c_str());
                return UsageError;
            }
            // The seed is stored once, for the first runtime. A restart does not repeat it, so the
            // new game reads what the old one left.
            if (!script->seedFile().empty()) {
                std::string seedError;
                if (!SeedSave(script->seedFile(), first.settings(), seedError)) {
                    std::fprintf(stderr, "aerodrome: %s: seed %s: %s\n", args.script.c_str(), script->seedFile().c_str(),
                                 seedError.c_str());
                    return UsageError;
                }
            }
        }
        runtimeHolder->LoadScene(firstScene);
        // Headless frames last 1/60 s unless the device profile says how slow the device is.
        const double headlessFrameTime = profile && profile->frameTime ? *profile->frameTime : 1.0 / 60.0;
        // Taken after the LoadScene call, so the time spent in it does not enter the first
        // measured dt.
        auto last = std::chrono::steady_clock::now();
        // A frame in which the script restarts the game counts towards the limit too, since
        // continue still runs the increment.
        for (long frame = 0; args.frames < 0 || frame < args.frames; ++frame) {
            const double frameTime = window ? window->FrameInterval() : headlessFrameTime;
            double dt = frameTime;
            if (window && !window->PumpEvents()) break;
            // A window runs on the wall clock; headless frames are virtual unless --realtime.
            if (window || args.realtime) {
                // Measuring from the previous frame absorbs the work done since: after 5 ms of
                // work in a 16.7 ms frame about 11.7 ms are slept, and after 20 ms the sleep
                // returns at once.
                auto due = last + std::chrono::duration<double>(frameTime);
                std::this_thread::sleep_until(due);
                auto now = std::chrono::steady_clock::now();
                // The step follows the time that really passed: a frame that took 40 ms advances
                // the game by 0.04 s.
                dt = std::chrono::duration<double>(now - last).count();
                last = now;
            }
            // The order matters: the old runtime shuts down while its window exists, the window
            // goes before the runtime it was made for, and both are gone before a new runtime
            // opens the same data folder. The script is bound to the new runtime before the scene
            // loads. It is used without a null test, so call this only where a script is set.
            // False means no window could be opened.
            auto restart = [&] {
                runtimeHolder->Shutdown();
                window.reset();
                runtimeHolder.reset();
                runtimeHolder = makeRuntime();
                if (!openWindow(*runtimeHolder)) return false;
                script->Rebind(*runtimeHolder);
                runtimeHolder->LoadScene(firstScene);
                return true;
            };
            if (script) {
                script->Tick();
                // A script that finishes here ends the run without another step.
                if (script->Finished()) break;
                if (script->RestartRequested()) {
                    if (!restart()) return RunFailure;
                    continue;
                }
            }
            Engine::Runtime& runtime = *runtimeHolder;
            runtime.Step(dt);
            if (window) window->Present();
            // Tested ahead of the quit request, so a content error gives the failure status even
            // when the game quits in the same frame.
            if (!runtime.contentError().empty()) {
                std::fprintf(stderr, "aerodrome: content failed to load: %s\n", runtime.contentError().c_str());
                return RunFailure;
            }
            if (runtime.quitRequested()) {
                // The script sees the quit once (its "wait quit" and what follows), then the run ends; a "restart"
                // there ends the quitting game as a quit would and goes on in a new one, to look at what it left.
                if (script) {
                    script->Tick();
                    if (!script->Finished() && script->RestartRequested()) {
                        if (!restart()) return RunFailure;
                        continue;
                    }
                }
                break;
            }
        }
        // Kept and not returned at once, so that a failing script still gets its screenshot and an
        // orderly shutdown.
        int status = 0;
        if (script) {
            // Reached when the frame limit, the window or a quit ended the loop first.
            if (!script->Finished()) {
                std::fprintf(stderr, "aerodrome: the script did not finish within the frames run (line %d)\n", script->currentLine());
                status = RunFailure;
            } else if (script->Failed()) {
                std::fprintf(stderr, "aerodrome: %s\n", script->Message().c_str());
                status = RunFailure;
            } else {
                std::fprintf(stderr, "aerodrome: %s\n", script->Message().c_str());
            }
        }
        if (window && !args.screenshot.empty()) {
            std::string error;
            if (!window->SaveScreenshot(args.screenshot, error)) {
                std::fprintf(stderr, "aerodrome: screenshot %s: %s\n", args.screenshot.c_str(), error.c_str());
                return RunFailure;
            }
        }
        runtimeHolder->Shutdown();
        if (status != 0) return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "aerodrome: %s\n", e.what());
        return RunFailure;
    }
    return 0;
}

/*
 * Opens an SDL window with an OpenGL context and connects it to the Runtime, with a renderer, an
 * input feed and, on request, sound. Create does the set-up and returns null with a message when a
 * required step fails. A frame loop then calls PumpEvents, which turns SDL events into input and
 * runtime notices, and Present, which shows the frame. State owns the window, the context and the
 * backends, and caches the pixel and logical sizes. Without SDL the methods are stubs and Create
 * fails.
 */
#include "engine/backend/WindowBackend.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#if AERODROME_HAVE_SDL
#include <SDL2/SDL.h>

#include "engine/audio/AudioSystem.h"
#if AERODROME_HAVE_OPENAL
#include "engine/backend/AlAudioOutput.h"
#endif
#include "engine/backend/GlApi.h"
#include "engine/backend/GlRenderer.h"
#include "engine/backend/PinLoadedLibraries.h"
#include "engine/backend/PngWriter.h"
#include "engine/backend/SdlInputFeed.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputState.h"
#include "engine/render/RenderSystem.h"
#endif

namespace Engine {

#if AERODROME_HAVE_SDL

// Create fills this in step by step and can return early, so the destructor has to cope with
// members that are still null.
struct WindowBackend::State {
    explicit State(Runtime& rt) : runtime(rt) {}
    ~State() {
        // The systems hold plain pointers to the backends, so they are detached before the objects
        // go. The comparison leaves a backend alone that someone else has set since.
        if (auto* rs = runtime.FindSystem<RenderSystem>(); rs != nullptr && rs->backend() == renderer.get()) rs->SetBackend(nullptr);
        if (auto* as = runtime.FindSystem<AudioSystem>(); as != nullptr && as->backend() == audio.get()) as->SetBackend(nullptr);
        input.reset();
        audio.reset();
        // Has to come before the context is deleted, as GL objects can only be freed while their
        // context exists.
        renderer.reset();
#if defined(__SANITIZE_ADDRESS__)
        PinLoadedLibraries();
#endif
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        // SDL counts the starts of each subsystem. State is made only after Create has started
        // video and events, so this balances that start.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_SENSOR);
    }

    // The logical screen follows the window's pixels unless a device profile pins it; input maps onto it.
    void UpdateScreen() {
        int w = 0, h = 0, ww = 0, wh = 0;
        // The drawable size is in pixels, the window size in the units of mouse events. On a
        // high-DPI display they differ, for example 1600 against 800.
        SDL_GL_GetDrawableSize(window, &w, &h);
        SDL_GetWindowSize(window, &ww, &wh);
        float ddpi = 96, hdpi = 96, vdpi = 96;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, &hdpi, &vdpi) != 0) ddpi = 96;
        runtime.device().SetScreen(w, h, ddpi);
        drawableWidth = w;
        drawableHeight = h;
        // Read back after SetScreen, because the device can keep a size other than the window's.
        logicalWidth = runtime.device().ScreenWidth();
        logicalHeight = runtime.device().ScreenHeight();
        // The factors lead from window units to logical pixels: a logical width of 1600 over a
        // window width of 800 gives 2. A minimised or empty window falls back to 1 instead of
        // dividing by zero.
        if (input)
            input->SetScreen(ww > 0 ? static_cast<float>(logicalWidth) / ww : 1, wh > 0 ? static_cast<float>(logicalHeight) / wh : 1,
                             logicalWidth, logicalHeight);
    }

    Runtime& runtime;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    std::unique_ptr<GlRenderer> renderer;
#if AERODROME_HAVE_OPENAL
    std::unique_ptr<AlAudioOutput> audio;
#else
    std::unique_ptr<AudioBackend> audio;
#endif
    std::unique_ptr<SdlInputFeed> input;
    int drawableWidth = 0, drawableHeight = 0;
    int logicalWidth = 0, logicalHeight = 0;
    // The swap interval last given to the context: the clock's vertical sync count is followed from it.
    int appliedSyncCount = 0;
    // Set by SDL_QUIT and not cleared again, so PumpEvents returns false from then on.
    bool quit = false;
    std::string description;
};

WindowBackend::WindowBackend(std::unique_ptr<State> s) : state(std::move(s)) {}
// Defined here because deleting through the unique_ptr needs the full definition of State.
WindowBackend::~WindowBackend() = default;

std::unique_ptr<WindowBackend> WindowBackend::Create(Runtime& runtime, const WindowOptions& options, std::string& error) {
    // The game sees touches and the mouse apart; SDL must not fake one from the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + "); run with --headless";
        return nullptr;
    }
    // SDL falls back to drivers that show nothing; those count only when asked for by name (tests use offscreen).
    std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        // State does not exist yet at this point, so the start above is undone by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display to open a window on (DISPLAY is not set and no video device answered); run with --headless, "
                "or set SDL_VIDEODRIVER=offscreen to render without one";
        return nullptr;
    }
    auto state = std::make_unique<State>(runtime);
    // A size of zero or less in the options means the device's screen size.
    int width = options.width > 0 ? options.width : runtime.device().ScreenWidth();
    int height = options.height > 0 ? options.height : runtime.device().ScreenHeight();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    struct Attempt {
        int profile, major, minor;
        bool es;
    };
    const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, gles{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true};
    // The preferred kind of context comes first and the other is the fallback.
    const Attempt attempts[] = {options.preferGles ? gles : core, options.preferGles ? core : gles};
    std::string failures;
    for (const Attempt& a : attempts) {
        // SDL reads these attributes when the window is created, so each attempt sets them anew
        // and makes its own window.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        state->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
        if (state->window == nullptr) {
            error = std::string("no display to open a window on (") + SDL_GetError() + "); run with --headless";
            // Returning destroys state, whose destructor shuts down what has been started; the
            // later error returns rely on this as well.
            return nullptr;
        }
        state->context = SDL_GL_CreateContext(state->window);
        if (state->context != nullptr) {
            state->es = a.es;
            break;
        }
        failures += std::string(failures.empty() ? "" : "; ") + SDL_GetError();
        SDL_DestroyWindow(state->window);
        // Without this the destructor would destroy the same window again if no attempt succeeds.
        state->window = nullptr;
    }
    if (state->context == nullptr) {
        error = "no OpenGL 3.3 or OpenGL ES 3.0 context could be made (" + failures + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(state->window, state->context);
    // The window's option is where the game's own setting starts from.
    runtime.clock().SetVSyncCount(options.vsync ? 1 : 0);
    // Taken from the clock rather than the option, so that Present compares against the value the
    // clock really holds.
    state->appliedSyncCount = runtime.clock().vSyncCount();
    SDL_GL_SetSwapInterval(state->appliedSyncCount);
    auto text = [](GLenum what) {
        // glGetString can return null, and a std::string must not be built from that.
        const GLubyte* s = glGetString(what);
        return s != nullptr ? std::string(reinterpret_cast<const char*>(s)) : std::string();
    };
    state->description = text(GL_VERSION) + " / " + text(GL_RENDERER);
    runtime.device().SetGpuName(text(GL_RENDERER));
    runtime.device().SetGlVersion(text(GL_VERSION));

    state->renderer = std::make_unique<GlRenderer>(runtime);
    // Needs the context made current above, and es tells it which of the two kinds was obtained.
    if (!state->renderer->Init(state->es, error)) {
        error = "the renderer could not start: " + error;
        return nullptr;
    }
    InputState& input = runtime.System<InputState>();
    state->input = std::make_unique<SdlInputFeed>(input);
    state->input->OpenSensors();
    input.SetMouseDrivesTouch(runtime.device().IsAndroid());
    // Comes after the feed is made, since UpdateScreen passes on the input scale only when there
    // is one.
    state->UpdateScreen();
    runtime.System<RenderSystem>().SetBackend(state->renderer.get());
    Log::Info("window " + std::to_string(state->logicalWidth) + "x" + std::to_string(state->logicalHeight) + ", " +
              state->description);

    if (options.audio) {
#if AERODROME_HAVE_OPENAL
        std::string audioError;
        // A missing audio device is not an error: the window still opens, audio stays null and
        // hasAudio returns false.
        state->audio = AlAudioOutput::Open(audioError);
        if (state->audio) runtime.System<AudioSystem>().SetBackend(state->audio.get());
        else Log::Info("no audio device: sound is off (" + audioError + ")");
#else
        Log::Info("no audio device: sound is off (this build has no OpenAL)");
#endif
    }
    return std::unique_ptr<WindowBackend>(new WindowBackend(std::move(state)));
}

bool WindowBackend::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: state->quit = true; break;
            case SDL_WINDOWEVENT:
                // SDL sends SIZE_CHANGED for any change and RESIZED as well when it came from
                // outside the program. UpdateScreen may thus run twice, which only repeats the
                // same values.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    state->UpdateScreen();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // A key let go while another window has focus may not be reported here, so
                    // held input is released before the game hears of the loss.
                    state->runtime.System<InputState>().ReleaseAll();
                    state->runtime.NotifyFocus(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    state->runtime.NotifyFocus(true);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND: state->runtime.NotifyPause(true); break;
            case SDL_APP_DIDENTERFOREGROUND: state->runtime.NotifyPause(false); break;
            case SDL_APP_LOWMEMORY: state->runtime.NotifyLowMemory(); break;
            default: state->input->Handle(e); break;
        }
    }
    // Runs once per call, after the queue is empty, so it sees the outcome of all the events.
    state->input->ApplyCursor();
    return !state->quit;
}

void WindowBackend::Present() {
    // Takes the window's pixel size, which can differ from the logical size when a device profile
    // pins that.
    state->renderer->Blit(state->drawableWidth, state->drawableHeight);
    const int sync = state->runtime.clock().vSyncCount();
    // The applied value changes only when SDL accepts the interval, so a refused one is tried
    // again on the next frame.
    if (sync != state->appliedSyncCount && SDL_GL_SetSwapInterval(sync) == 0) state->appliedSyncCount = sync;
    SDL_GL_SwapWindow(state->window);
}

double WindowBackend::FrameInterval() const {
    const Clock& clock = state->runtime.clock();
    // With vertical sync the display sets the pace; otherwise the target frame rate when there is one.
    if (clock.vSyncCount() > 0 || clock.targetFrameRate() <= 0) return DefaultFrameInterval;
    // In seconds: a target of 50 gives 0.02. The test above also rules out a division by zero.
    return 1.0 / clock.targetFrameRate();
}

bool WindowBackend::ReadPixels(std::vector<unsigned char>& rgba, int& width, int& height) {
    return state->renderer->ReadPixels(rgba, width, height);
}

bool WindowBackend::SaveScreenshot(const std::string& path, std::string& error) {
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    // The size comes from the picture read back, not from the window.
    if (!ReadPixels(rgba, w, h)) {
        error = "no frame has been rendered yet";
        return false;
    }
    return PngWriter::Write(path, rgba, w, h, error);
}

int WindowBackend::width() const { return state->logicalWidth; }
int WindowBackend::height() const { return state->logicalHeight; }
bool WindowBackend::hasAudio() const { return state->audio != nullptr; }
std::string WindowBackend::rendererDescription() const { return state->description; }

// Queues a click as SDL events, so it takes the same path as a real mouse on the next PumpEvents.
void WindowBackend::PushClick(Vector2 screen) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(state->window, &ww, &wh);
    float sx = state->logicalWidth > 0 ? static_cast<float>(ww) / state->logicalWidth : 1;
    float sy = state->logicalHeight > 0 ? static_cast<float>(wh) / state->logicalHeight : 1;
    // The point is in logical pixels with y up, while SDL counts window units from the top. For a
    // logical 1600 by 1200 in an 800 by 600 window, (400, 300) becomes x = 200 and y = (1200 -
    // 300) * 0.5 = 450.
    int x = static_cast<int>(screen.x * sx), y = static_cast<int>((static_cast<float>(state->logicalHeight) - screen.y) * sy);
    Uint32 id = SDL_GetWindowID(state->window);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    // The motion goes first, so the pointer is in place when the button goes down.
    SDL_PushEvent(&e);
    // Press and release are queued together and so normally arrive in the same pump.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event b{};
        b.type = type;
        b.button.windowID = id;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        b.button.x = x;
        b.button.y = y;
        SDL_PushEvent(&b);
    }
}

#else  // no SDL2 in this build

// Empty but complete, which the unique_ptr needs in order to be destroyed.
struct WindowBackend::State {};
WindowBackend::WindowBackend(std::unique_ptr<State> s) : state(std::move(s)) {}
WindowBackend::~WindowBackend() = default;
// Create fails here with a message that names the way out, so callers need no build check of their
// own.
std::unique_ptr<WindowBackend> WindowBackend::Create(Runtime&, const WindowOptions&, std::string& error) {
    error = "this build has no window support (SDL2 was not found when it was configured); run with --headless";
    return nullptr;
}
// False has the same meaning as after a quit: the loop should stop.
bool WindowBackend::PumpEvents() { return false; }
void WindowBackend::Present() {}
double WindowBackend::FrameInterval() const { return DefaultFrameInterval; }
bool WindowBackend::SaveScreenshot(const std::string&, std::string& error) {
    error = "no window";
    return false;
}
bool WindowBackend::ReadPixels(std::vector<unsigned char>&, int&, int&) { return false; }
int WindowBackend::width() const { return 0; }
int WindowBackend::height() const { return 0; }
bool WindowBackend::hasAudio() const { return false; }
std::string WindowBackend::rendererDescription() const { return {}; }
void WindowBackend::PushClick(Vector2) {}

#endif

}  // namespace Engine

#pragma once
// Resumable routines as C++20 coroutines, and the waits they can suspend on.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Engine {

struct RoutineState;

struct WaitRequest {
    enum class Kind { None, Frames, ScaledSeconds, RealSeconds, FixedStep, EndOfFrame, Until, Routine };
    Kind kind = Kind::None;
    int64_t frame = 0;     // resume no earlier than this frame
    double until = 0;      // clock value to reach (scaled or real seconds)
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> other;
};

// The return type of a routine: write routines as member functions returning Routine.
class Routine {
public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle(handle) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }
    explicit operator bool() const { return static_cast<bool>(handle); }

private:
    Handle handle;
};

class Component;

// State of one running routine or delayed call, kept by the runtime's scheduler.
struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    std::shared_ptr<struct ObjectLife> ownerLife;
    uint64_t sequence = 0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
    // Delayed calls.
    bool isInvoke = false;
    std::string invokeName;
    std::function<void()> call;
    double dueTime = 0;
    float period = -1;  // < 0: once
    int64_t startFrame = 0;
    ~RoutineState();
};

// Handle to a started routine; empty when the start was refused. Awaiting it waits until it ends.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> state) : state(std::move(state)) {}
    bool IsRunning() const { return state && !state->finished; }
    explicit operator bool() const { return static_cast<bool>(state); }
    const std::shared_ptr<RoutineState>& State() const { return state; }
    bool operator==(const Coroutine& other) const { return state == other.state; }

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle waiting) const;
    void await_resume() const {}

private:
    std::shared_ptr<RoutineState> state;
};

// Waits. Each is used as `co_await WaitForSeconds(2);`.
struct WaitForFrames {
    int frames = 1;
    bool await_ready() const { return frames <= 0; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};
inline WaitForFrames NextFrame() { return WaitForFrames{1}; }

// Scaled seconds; 0 waits one frame; stalls while the time scale is 0.
struct WaitForSeconds {
    float seconds = 0;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct WaitForSecondsRealtime {
    float seconds = 0;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct WaitForFixedUpdate {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct WaitForEndOfFrame {
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

// Checked once per frame from the next frame on.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}
};

}  // namespace Engine

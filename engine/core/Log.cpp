/*
 * Stamps each message with level, thread, frame and context name, then hands it to standard error
 * and to the registered sinks. One shared LogState holds the sink list and the stderr switch under
 * a mutex, while the frame number is atomic and needs no lock. Write copies the sink list under
 * that lock and calls the sinks after releasing it. CapturingLogSink guards its own records with a
 * separate mutex, so it can be written and queried from several threads.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "engine/core/Object.h"

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
    StderrLogSink stderrSink;
    bool stderrEnabled = true;
    std::atomic<int64_t> frame{-1};
};

// Built on first use, so logging works even from static initialisers of other translation units.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

void StderrLogSink::Write(const LogRecord& record) {
    std::string line = "[" + std::string(Log::LevelName(record.level)) + "] " + record.text;
    if (!record.context.empty()) line += " (" + record.context + ")";
    line += "\n";
    std::fputs(line.c_str(), stderr);
}

void CapturingLogSink::Write(const LogRecord& record) {
    std::lock_guard lock(mutex);
    records.push_back(record);
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogRecord> CapturingLogSink::Records() const {
    std::lock_guard lock(mutex);
    return records;
}

bool CapturingLogSink::Contains(const std::string& fragment) const {
    std::lock_guard lock(mutex);
    return std::any_of(records.begin(), records.end(),
                       [&](const LogRecord& r) { return r.text.find(fragment) != std::string::npos; });
}

bool CapturingLogSink::Contains(LogLevel level, const std::string& fragment) const {
    std::lock_guard lock(mutex);
    return std::any_of(records.begin(), records.end(), [&](const LogRecord& r) {
        return r.level == level && r.text.find(fragment) != std::string::npos;
    });
}

size_t CapturingLogSink::Count(LogLevel level) const {
    std::lock_guard lock(mutex);
    return static_cast<size_t>(
        std::count_if(records.begin(), records.end(), [&](const LogRecord& r) { return r.level == level; }));
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(mutex);
    records.clear();
}

void Log::Write(LogLevel level, const std::string& text, const Object* context) {
    LogRecord record;
    record.level = level;
    record.text = text;
    // Only the name is stored, not the pointer, so a record stays valid after its object is gone.
    if (context != nullptr && context->IsAlive()) record.context = context->GetName();
    record.thread = std::this_thread::get_id();
    LogState& state = State();
    record.frame = state.frame.load();
    std::vector<std::shared_ptr<LogSink>> sinks;
    bool toStderr;
    {
        std::lock_guard lock(state.mutex);
        sinks = state.sinks;
        toStderr = state.stderrEnabled;
        // Written under the lock, so lines from different threads follow one another.
        if (toStderr) state.stderrSink.Write(record);
    }
    // Called without the lock, so a sink may itself log or add and remove sinks without deadlock.
    // The copied shared pointers keep a sink alive here, and one removed meanwhile can still
    // receive this record.
    for (auto& sink : sinks) sink->Write(record);
}

void Log::Info(const std::string& text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(const std::string& text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(const std::string& text, const Object* context) { Write(LogLevel::Error, text, context); }
void Log::Exception(const std::string& text, const Object* context) { Write(LogLevel::Exception, text, context); }

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(State().mutex);
    State().sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(State().mutex);
    auto& sinks = State().sinks;
    // Drops every entry equal to the sink, so one removal undoes repeated additions of it.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

void Log::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().stderrEnabled = enabled;
}

void Log::SetFrame(int64_t frame) { State().frame.store(frame); }

// The parameter has been moved from and hides the member, hence this->sink.
Log::SinkHandle::SinkHandle(std::shared_ptr<LogSink> sink) : sink(std::move(sink)) { Log::AddSink(this->sink); }
Log::SinkHandle::~SinkHandle() { Log::RemoveSink(sink); }

}  // namespace Engine

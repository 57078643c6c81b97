#pragma once
// Thread-safe log with levels and an optional context object; sinks are swappable for tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Engine {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

struct LogRecord {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string context;  // name of the context object, empty when none
    std::thread::id thread;
    int64_t frame = -1;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(const LogRecord& record) = 0;
};

// Writes "[level] text" lines to standard error.
class StderrLogSink : public LogSink {
public:
    void Write(const LogRecord& record) override;
};

// Keeps every record, for tests.
class CapturingLogSink : public LogSink {
public:
    void Write(const LogRecord& record) override;
    std::vector<LogRecord> Records() const;
    bool Contains(const std::string& fragment) const;
    bool Contains(LogLevel level, const std::string& fragment) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<LogRecord> records;
};

class Log {
public:
    static void Info(const std::string& text, const Object* context = nullptr);
    static void Warning(const std::string& text, const Object* context = nullptr);
    static void Error(const std::string& text, const Object* context = nullptr);
    static void Exception(const std::string& text, const Object* context = nullptr);
    static void Write(LogLevel level, const std::string& text, const Object* context = nullptr);

    // Adds a sink beside the default one; the returned handle removes it when destroyed.
    class SinkHandle {
    public:
        explicit SinkHandle(std::shared_ptr<LogSink> sink);
        ~SinkHandle();
        SinkHandle(const SinkHandle&) = delete;
        SinkHandle& operator=(const SinkHandle&) = delete;

    private:
        std::shared_ptr<LogSink> sink;
    };
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    // Quiets standard error (tests that expect errors keep their output readable).
    static void SetStderrEnabled(bool enabled);
    // Frame number stamped on records; the runtime sets it every frame.
    static void SetFrame(int64_t frame);
    static const char* LevelName(LogLevel level);
};

}  // namespace Engine

#pragma once
// Every call the SDK stand-ins receive and every answer they give, kept in order and appended to DIR/sdk.log.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/RuntimeSystem.h"

namespace Engine {
class Runtime;
}

namespace Sdk {

// Frame and real time a record belongs to; worker threads carry the stamp of the frame that started them.
struct Stamp {
    int64_t frame = 0;
    double time = 0;
};

struct SdkRecord {
    std::string sdk;   // "consent", "ads"
    std::string call;  // the operation, or the operation followed by ".done" for its answer
    Engine::JsonValue args;
    Stamp stamp;
    std::thread::id thread;
    bool onGameThread = true;
};

class SdkLog : public Engine::RuntimeSystem {
public:
    explicit SdkLog(Engine::Runtime& runtime);

    // Game thread only: reads the runtime's clock.
    Stamp Now() const;
    // Any thread.
    void Append(const std::string& sdk, const std::string& call, Engine::JsonValue args, const Stamp& stamp);

    std::vector<SdkRecord> Records() const;
    // Call names of one stand-in, in order.
    std::vector<std::string> Calls(const std::string& sdk) const;
    void Clear();
    // Empty when the run has no data folder (tests), so nothing is written.
    const std::filesystem::path& FilePath() const { return path; }
    // The file is bounded: once a line would take it past the limit it becomes sdk.log.1 (replacing the
    // previous one) and a new file starts, so a long-lived install keeps at most two.
    static constexpr uintmax_t defaultSizeLimit = 256 * 1024;
    void SetSizeLimit(uintmax_t bytes);
    std::filesystem::path PreviousFilePath() const;

private:
    bool OpenFile();

    Engine::Runtime& runtime;
    std::thread::id gameThread;
    mutable std::mutex mutex;
    std::vector<SdkRecord> records;
    std::filesystem::path path;
    std::ofstream file;
    uintmax_t fileSize = 0;
    uintmax_t sizeLimit = defaultSizeLimit;
    bool openFailed = false;
};

}  // namespace Sdk

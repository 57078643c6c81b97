#pragma once
// What every SDK stand-in shares: its answers held by a scheduler until due, its calls and answers kept in the
// SDK log under its name, and its script taken from the device profile.
#include <optional>
#include <span>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/RuntimeSystem.h"
#include "sdk/Scheduler.h"
#include "sdk/SdkLog.h"

namespace Engine {
class Runtime;
}

namespace Sdk {

class StandIn : public Engine::RuntimeSystem {
public:
    ~StandIn() override;

    Scheduler& Answers() { return scheduler; }
    SdkLog& Records() { return log; }

    void BeginFrame() override;
    void EndFrame() override;
    void Shutdown() override;

protected:
    // `sdk` is the stand-in's name in the log and its member of the device profile ("consent", "ads").
    StandIn(Engine::Runtime& runtime, std::string sdk);

    // A call; one made off the game thread cannot read the clock and is kept without a frame.
    void Record(const std::string& call, Engine::JsonValue args = nullptr);
    // An answer, with the stamp of the frame that let it go (any thread).
    void Record(const std::string& call, Engine::JsonValue args, const Stamp& stamp);

    // Takes the profile's member into `script`; on an error the defaults stay and the error is logged.
    template <typename Script>
    void ReadProfileInto(const std::optional<Engine::JsonValue>& member, Script& script,
                         bool (*read)(const Engine::JsonValue&, Script&, std::string&)) {
        if (!member) return;
        std::string error;
        Script read_ = script;
        if (read(*member, read_, error))
            script = std::move(read_);
        else
            ReportProfileError(error);
    }

    // A profile member is an object naming only `known` members; otherwise `error` says what is wrong.
    static bool IsObjectOf(const Engine::JsonValue& json, std::span<const char* const> known, std::string& error);

    Engine::Runtime& runtime;
    SdkLog& log;
    Scheduler scheduler;

private:
    void ReportProfileError(const std::string& error) const;

    std::string sdk;
};

}  // namespace Sdk

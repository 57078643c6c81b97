#include "sdk/StandIn.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Sdk {

StandIn::StandIn(Engine::Runtime& runtime, std::string sdk)
    : runtime(runtime), log(runtime.System<SdkLog>()), scheduler(runtime, log), sdk(std::move(sdk)) {}

StandIn::~StandIn() { scheduler.Shutdown(); }

void StandIn::Record(const std::string& call, Engine::JsonValue args) {
    // Only the game thread may read the clock, so other threads get frame -1 and time -1.
    Stamp stamp = runtime.dispatch().IsGameThread() ? log.Now() : Stamp{-1, -1};
    log.Append(sdk, call, std::move(args), stamp);
}

void StandIn::Record(const std::string& call, Engine::JsonValue args, const Stamp& stamp) {
    log.Append(sdk, call, std::move(args), stamp);
}

void StandIn::ReportProfileError(const std::string& error) const {
    Engine::Log::Error("Device profile \"" + sdk + "\": " + error + "; the defaults are used");
}

void StandIn::BeginFrame() { scheduler.BeginFrame(); }
void StandIn::EndFrame() { scheduler.EndFrame(); }
void StandIn::Shutdown() { scheduler.Shutdown(); }

// Stops at the first unknown key and names it in the error. An empty object passes, so every
// member is optional here.
bool StandIn::IsObjectOf(const Engine::JsonValue& json, std::span<const char* const> known, std::string& error) {
    if (!json.is_object()) {
        error = "must be an object";
        return false;
    }
    for (const auto& item : json.items())
        if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
            error = "unknown member \"" + item.key() + "\"";
            return false;
        }
    return true;
}

}  // namespace Sdk

#pragma once
// When a stand-in's answer is due and on which thread it is handed over.
#include <optional>
#include <string>

#include "engine/core/JsonValue.h"

namespace Sdk {

// The SDK's own thread (joined by the stand-in, or by the test) or the game thread at the next drain.
enum class Delivery { Worker, GameThread };

struct Timing {
    enum class Kind { AtOnce, Frames, RealSeconds, Manual, Never };
    Kind kind = Kind::AtOnce;
    int frames = 0;
    double seconds = 0;

    static Timing AtOnce() { return {}; }
    static Timing AfterFrames(int n) { return {Kind::Frames, n, 0}; }
    static Timing AfterSeconds(double s) { return {Kind::RealSeconds, 0, s}; }
    static Timing Manual() { return {Kind::Manual, 0, 0}; }
    static Timing Never() { return {Kind::Never, 0, 0}; }

    // "at_once", "manual", "never", {"frames": N} or {"seconds": S}; the error names what was wrong.
    static std::optional<Timing> FromJson(const Engine::JsonValue& value, std::string& error);
    std::string ToString() const;
};

std::optional<Delivery> DeliveryFromJson(const Engine::JsonValue& value, std::string& error);
const char* DeliveryName(Delivery delivery);

}  // namespace Sdk
